#include "platform/input/key_bindings.h"

#include "platform/core/player_settings.h"

namespace md {

namespace {
struct Action {
  const char* setting;  // the player's binding
  const char* name;     // the key name the controls read
  const char* pad;      // the pad button beside it, or null
};
constexpr Action kActions[] = {
    {"keys.throttle", "W", nullptr},    {"keys.brake", "S", nullptr},      {"keys.steerLeft", "A", nullptr},
    {"keys.steerRight", "D", nullptr},  {"keys.handbrake", "Space", "PadA"}, {"keys.reset", "R", "PadX"},
    {"keys.lookBack", "B", "PadB"},     {"keys.camera", "C", "PadY"},     {"keys.pause", "Escape", "PadStart"},
};
}  // namespace

InputState::Bindings keyBindings(const PlayerSettings* settings) {
  InputState::Bindings b;
  for (const Action& a : kActions) {
    std::vector<std::string> keys{settings ? settings->get(a.setting) : std::string(a.name)};
    if (a.pad) keys.emplace_back(a.pad);
    b[a.name] = std::move(keys);
  }
  // The arrows and Enter are the menus' own; the pad's d-pad and A stand beside them.
  b["Up"] = {"Up", "PadUp"};
  b["Down"] = {"Down", "PadDown"};
  b["Left"] = {"Left", "PadLeft"};
  b["Right"] = {"Right", "PadRight"};
  b["Enter"] = {"Enter", "PadA"};
  b["Escape"].emplace_back("PadBack");
  return b;
}

}  // namespace md
