// A one-line message on screen for a few seconds (where a screenshot went, say): a strip at
// the bottom of the window that removes itself, paused or not.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class World;

class TimedNotice : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<TimedNotice>& t);
  /// Removes its object once `seconds` of unscaled time have passed.
  void onUpdate() override;

  float seconds = 4;

 private:
  float shown_ = 0;
};

/// Shows `text` at the bottom of the screen for `seconds`, replacing a notice shown before.
void showNotice(World& world, const std::string& text, float seconds = 4);

}  // namespace md
