/*
 * Rewrites the row's Text from the stored value on each update, while stepping and binding only
 * change what is stored. A key binding passes through a waiting state: Bind sets it and turns on
 * the input's capturing flag, then onUpdate takes an acceptable key or Escape. That flag belongs
 * to the world's input, not to the row, so each way out of waiting has to turn it off again, being
 * disabled included.
 */
#include "platform/ui/player_setting.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/core/input_state.h"
#include "platform/core/player_settings.h"
#include "platform/ui/text.h"

namespace md {

void PlayerSetting::describe(TypeBuilder<PlayerSetting>& t) {
  t.about("A row of the settings screen: shows the player setting's value in the Text of its object and steps it; "
          "a key binding waits for the next key pressed.");
  t.field("setting", &PlayerSetting::setting).doc("the player setting's name, e.g. \"audio.master\" (docs/settings.md)");
  t.op("Next", &PlayerSetting::Next).doc("the next value (a flag flips; a key binding waits for a key)");
  t.op("Previous", &PlayerSetting::Previous).doc("the value before (a flag flips; a key binding waits for a key)");
  t.op("Bind", &PlayerSetting::Bind).doc("a key binding: the next key pressed becomes it; Escape keeps the old one");
  t.validate([](const PlayerSetting& s) -> std::string {
    if (!PlayerSettings::def(s.setting)) return "field 'setting': no player setting named '" + s.setting + "'";
    if (!s.object().get<Text>()) return "the object carries no Text to show the value in";
    return {};
  });
}

// Can be null: stepping and binding then do nothing, and onUpdate shows the setting's fallback
// value.
PlayerSettings* PlayerSetting::settings() const { return world().services().playerSettings; }

std::string PlayerSetting::display(const std::string& setting, const std::string& value) {
  const PlayerSettings::Def* d = PlayerSettings::def(setting);
  if (!d) return value;
  switch (d->kind) {
    case PlayerSettings::Kind::Flag: return value == "true" ? "On" : "Off";
    case PlayerSettings::Kind::Key: return value;
    case PlayerSettings::Kind::Level: {
      const float v = std::strtof(value.c_str(), nullptr);
      char buf[32];
      // Adding 0.5 rounds where the cast alone would cut: 0.7 gives about 70.5, shown as "70 %".
      // Other levels use %g, which drops trailing zeros, so 1.50 reads "x1.5".
      if (setting.rfind("audio.", 0) == 0)
        std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(v * 100 + 0.5f));
      else
        std::snprintf(buf, sizeof buf, "x%g", v);
      return buf;
    }
    case PlayerSettings::Kind::Choice:
      // "4" reads as "4x" and "0" as "Off"; "auto" goes on to the word rule below and becomes
      // "Auto".
      if (setting == "render.msaa" && value != "auto") return value == "0" ? "Off" : value + "x";
      // Word choices (off, low, medium, high, auto) read as words on the screen.
      if (!value.empty() && value[0] >= 'a' && value[0] <= 'z') return std::string(1, static_cast<char>(value[0] - 32)) + value.substr(1);
      return value;
  }
  return value;
}

void PlayerSetting::Next() {
  PlayerSettings* s = settings();
  if (!s) return;
  if (PlayerSettings::def(setting)->kind == PlayerSettings::Kind::Key) return Bind();
  s->step(setting, +1);
}

void PlayerSetting::Previous() {
  PlayerSettings* s = settings();
  if (!s) return;
  if (PlayerSettings::def(setting)->kind == PlayerSettings::Kind::Key) return Bind();
  s->step(setting, -1);
}

void PlayerSetting::Bind() {
  // Waiting must not start without a settings store, since onUpdate ends a wait only when there is
  // one and the capture would stay on.
  if (PlayerSettings::def(setting)->kind != PlayerSettings::Kind::Key || !settings()) return;
  waiting_ = true;
  world().input().setCapturing(true);
}

void PlayerSetting::onDisable() {
  // Only a waiting row releases the capture, so hiding another row does not interrupt the one that
  // is taking a key.
  if (waiting_) world().input().setCapturing(false);
  waiting_ = false;
}

void PlayerSetting::onUpdate() {
  PlayerSettings* s = settings();
  Text* text = object().get<Text>();
  if (!text) return;
  if (waiting_ && s) {
    InputState& in = world().input();
    // The key is this row's: shortcuts and menu keys leave it alone while the row captures.
    for (const std::string& key : in.physicalPressed()) {
      // Tested before the key is checked or stored, so Escape cancels and cannot become a binding
      // here.
      if (key == "Escape") {
        waiting_ = false;
        break;
      }
      // A non-empty result is the reason for a refusal; the row then tries the next key of this
      // frame and otherwise keeps waiting.
      if (!PlayerSettings::check(*PlayerSettings::def(setting), key).empty()) continue;
      s->set(setting, key);
      waiting_ = false;
      break;
    }
    if (!waiting_) in.setCapturing(false);
  }
  // Worked out anew on each update, so a value changed from elsewhere shows up here too.
  const std::string shown = waiting_ ? "press a key" : display(setting, s ? s->get(setting) : PlayerSettings::def(setting)->fallback);
  if (text->text != shown) text->text = shown;
}

}  // namespace md
