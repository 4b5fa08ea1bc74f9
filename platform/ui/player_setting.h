// One row of the settings screen: shows a player setting's value in the Text of its object
// and changes it (the row's arrows call Previous and Next; a key binding's Bind waits for
// the next key pressed). Changes apply and are saved at once (PlayerSettings).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class PlayerSettings;

class PlayerSetting : public Component {
 public:
  /// Scene-file fields and operations are documented at registration (docs/components.md).
  static void describe(TypeBuilder<PlayerSetting>& t);

  /// The value one step up (a flag flips; a key binding waits for a key, as Bind).
  void Next();
  /// The value one step down (a flag flips; a key binding waits for a key, as Bind).
  void Previous();
  /// A key binding: the next key pressed becomes the binding (Escape keeps the old one).
  void Bind();
  /// Shows the value; while waiting, takes the key pressed.
  void onUpdate() override;
  /// A row hidden while it waits stops waiting.
  void onDisable() override;

  /// How the value reads on screen: "70 %", "On", "x1.25", "1280x720", "W".
  static std::string display(const std::string& setting, const std::string& value);

  std::string setting;

 private:
  PlayerSettings* settings() const;
  bool waiting_ = false;
};

}  // namespace md
