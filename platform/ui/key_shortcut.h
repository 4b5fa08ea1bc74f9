// A keyboard shortcut for an on-screen control: the frame a key goes down, the Button on the
// same object is pressed as a player's tap would press it (nothing when it cannot be).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class KeyShortcut : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<KeyShortcut>& t);

  /// Presses the Button when the key went down this frame.
  void onUpdate() override;

  std::string key;
};

}  // namespace md
