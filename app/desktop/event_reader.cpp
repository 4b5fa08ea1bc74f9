/*
 * Turns SDL events into input lines and hands each to `feed_`. read() sends an event to a helper
 * by its type, and the helper checks it against what is already held: `keys_`, `axes_`, `down_`
 * and `fingers_`. Repeated downs, ups without a press and unchanged axis values end there, so
 * these records stay in step with what was fed. letGo() relies on that: it releives what the
 * records hold and empties them.
 */
#include "app/desktop/event_reader.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/sdl_keys.h"

namespace app {

void EventReader::read(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e.key, e.type == SDL_KEYDOWN); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touch is read as touch: the mouse events SDL may make of it are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputLine::Kind::PointerDown : InputLine::Kind::PointerUp, 0,
              {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(InputLine::Kind::PointerMove, 0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger going down may take a new number; motion and lifting look up the one it has.
      const int p = finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (p < 0) break;  // a finger that went down before the window had it
      const md::Vec2 size = windowSize_();
      // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is x
      // 640.
      const md::Vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
      const InputLine::Kind kind = e.type == SDL_FINGERDOWN   ? InputLine::Kind::PointerDown
                                   : e.type == SDL_FINGERUP ? InputLine::Kind::PointerUp
                                                            : InputLine::Kind::PointerMove;
      pointer(kind, p, at);
      // Freed only after the up has been fed under `p`, so the next finger can take the number.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::string name = padButtonName(e.cbutton.button);
      if (!name.empty()) keyName(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: axis(e.caxis); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) letGo();
      break;
    default: break;
  }
}

void EventReader::key(const SDL_KeyboardEvent& e, bool down) {
  // After letGo() has emptied `keys_`, a key still held would come back through its repeats as a
  // fresh press.
  if (e.repeat) return;
  const std::string name = app::keyName(e.keysym.sym);
  if (!name.empty()) keyName(name, down);
}

void EventReader::axis(const SDL_ControllerAxisEvent& e) {
  // A resting stick or trigger is never quite at 0: within the dead zone it is.
  constexpr float kDeadZone = 0.15f;
  const char* name = e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT  ? "throttle"
                     : e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "brake"
                     : e.axis == SDL_CONTROLLER_AXIS_LEFTX       ? "steer"
                                                                 : nullptr;
  if (!name) return;
  // The lowest raw value, -32768, divides to just under -1; the clamp keeps the range that
  // parseInputLine() accepts.
  float v = std::clamp(static_cast<float>(e.value) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kDeadZone) v = 0;
  // Hundredths are as fine as a hand is, and keep a replay's lines few.
  v = std::round(v * 100) / 100;
  // A name seen for the first time starts at 0, so a stick at rest feeds nothing.
  float& was = axes_[name];
  if (v == was) return;
  was = v;
  feed_({InputLine::Kind::Axis, name, false, 0, {v, 0}});
}

void EventReader::keyName(const std::string& name, bool down) {
  // An up for a key not in `keys_` is dropped as well, such as the real release after letGo() has
  // already sent one.
  if (down == (keys_.count(name) > 0)) return;  // both Shift keys are one key
  if (down)
    keys_.insert(name);
  else
    keys_.erase(name);
  feed_({InputLine::Kind::Key, name, down, 0, {0, 0}});
}

void EventReader::pointer(InputLine::Kind kind, int pointer, md::Vec2 at) {
  if (kind == InputLine::Kind::PointerDown) {
    down_[pointer] = at;
  } else if (kind == InputLine::Kind::PointerMove) {
    // A move with nothing pressed is still fed below, but not noted, since an entry in `down_`
    // means pressed.
    if (auto it = down_.find(pointer); it != down_.end()) it->second = at;
  } else if (down_.erase(pointer) == 0) {
    return;  // pressed outside the window: nothing here was pressed
  }
  feed_({kind, "", false, pointer, at});
}

int EventReader::finger(SDL_FingerID id, bool assign) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  if (!assign) return -1;
  // Counting starts at 1 because 0 is the mouse. With fingers 1 and 2 down, lifting the first
  // gives its number to the next finger.
  int n = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) ++n;
  fingers_[id] = n;
  return n;
}

void EventReader::letGo() {
  // Walks a copy, so the loop holds even if a call to `feed_` leads to a change in `keys_`.
  for (const std::string& k : std::set<std::string>(keys_)) feed_({InputLine::Kind::Key, k, false, 0, {0, 0}});
  keys_.clear();
  for (auto& [name, v] : axes_)
    if (v != 0) {
      v = 0;
      feed_({InputLine::Kind::Axis, name, false, 0, {0, 0}});
    }
  // Each up is fed at the pointer's last noted place, as no event gives one here.
  for (const auto& [p, at] : std::map<int, md::Vec2>(down_)) feed_({InputLine::Kind::PointerUp, "", false, p, at});
  down_.clear();
  // A finger still resting on the screen is now unknown, so its motion and lifting are ignored
  // until it goes down again.
  fingers_.clear();
}

}  // namespace app
