// The end of a chase the player wins: once every police car has been further than
// `escapeDistance` from the player's vehicle for `escapeSeconds`, the "lost them" note (with
// its button back to the main menu) is shown and `escapes` counts it. Police that come near
// again hide it and start the count anew. The pay and the fines stay the wallet's.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class ChaseEscape : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<ChaseEscape>& t);

  /// Hides the note.
  void onStart() override;
  /// Measures the distance to the nearest police car and shows or hides the note.
  void onUpdate() override;

  /// True while the police have lost the player (from the note until they come near again).
  bool escaped() const { return escaped_; }

  md::ObjectRef note;
  float escapeDistance = 150;
  float escapeSeconds = 5;
  int32_t escapes = 0;

 private:
  float away_ = 0;       // seconds every police car has been far
  bool escaped_ = false;
};

}  // namespace game
