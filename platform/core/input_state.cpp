/*
 * Collects key, pointer, drag and axis input in queues and turns it into one frame's state in
 * beginFrame. Until that call nothing queued shows in the queries; what was pressed, released or
 * claimed then lasts until the next call. Key queries go through the bindings, and holds_
 * remembers which object each pointer went down on, so that its release can be delivered there.
 */
#include "platform/core/input_state.h"

#include <algorithm>

namespace md {

namespace {
bool contains(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}
}  // namespace

bool InputState::isKeyName(std::string_view key) {
  static constexpr std::string_view kNamed[] = {
      "Up", "Down", "Left", "Right", "Space", "Escape", "Enter", "Tab", "Shift", "F11", "F12",
      "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack", "PadLB", "PadRB",
      "PadUp", "PadDown", "PadLeft", "PadRight"};
  for (std::string_view n : kNamed)
    if (key == n) return true;
  if (key.size() != 1) return false;
  const char c = key[0];
  // Single letters count only in upper case: "W" is a key name, "w" is not.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void InputState::keyDown(std::string_view key) { queuedKeys_.push_back({std::string(key), true}); }

void InputState::keyUp(std::string_view key) { queuedKeys_.push_back({std::string(key), false}); }

void InputState::pointerDown(int pointer, const Vec2& screen, SceneObject* target) {
  queuedPointers_.push_back({PointerEvent::Kind::Down, pointer, screen, ObjectRef(target)});
}

void InputState::pointerUp(int pointer, const Vec2& screen, SceneObject* target) {
  queuedPointers_.push_back({PointerEvent::Kind::Up, pointer, screen, ObjectRef(target)});
}

void InputState::drag(int pointer, const Vec2& delta, SceneObject* target) {
  queuedDrags_.push_back({pointer, delta, ObjectRef(target)});
}

// Held keys are dropped without a release, so a key still down counts again only after a new
// keyDown. The bindings stay.
void InputState::clear() {
  queuedKeys_.clear();
  queuedPointers_.clear();
  queuedDrags_.clear();
  queuedAxes_.clear();
  axes_.clear();
  held_.clear();
  pressed_.clear();
  released_.clear();
  claimed_.clear();
  pointerEvents_.clear();
  drags_.clear();
  holds_.clear();
}

void InputState::axis(std::string_view name, float value) { queuedAxes_[std::string(name)] = value; }

// With "Up" bound to "W", the W key answers for "Up" and no longer for "W", unless "W" has an
// entry of its own.
void InputState::setBindings(Bindings bindings) {
  bindings_ = std::move(bindings);
  reboundAway_.clear();
  for (const auto& [name, keys] : bindings_)
    for (const std::string& k : keys)
      if (k != name) reboundAway_.push_back(k);
}

bool InputState::any(const std::vector<std::string>& list, std::string_view key) const {
  // A bound name answers only to its listed keys, so an empty list switches it off.
  if (auto it = bindings_.find(key); it != bindings_.end()) {
    for (const std::string& k : it->second)
      if (contains(list, k)) return true;
    return false;
  }
  return contains(list, key) && !contains(reboundAway_, key);
}

bool InputState::held(std::string_view key) const { return any(held_, key); }

bool InputState::pressed(std::string_view key) const { return any(pressed_, key); }

// Two keys on one name: letting go of one while the other is held is no release.
bool InputState::released(std::string_view key) const { return any(released_, key) && !held(key); }

float InputState::axisValue(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

// An object held by two pointers is listed twice.
std::vector<SceneObject*> InputState::heldObjects() const {
  std::vector<SceneObject*> out;
  for (const Hold& h : holds_)
    if (SceneObject* o = h.target.get()) out.push_back(o);
  return out;
}

// The first caller in a frame gets the press and later ones get false, so one press is not acted
// on twice.
bool InputState::claim(std::string_view key) {
  if (!pressed(key) || contains(claimed_, key)) return false;
  claimed_.emplace_back(key);
  return true;
}

void InputState::beginFrame() {
  pressed_.clear();
  released_.clear();
  claimed_.clear();
  // Changes replay in arrival order, so a key tapped between two frames ends up in both pressed_
  // and released_ but not in held_. A repeated down of a held key adds no press.
  for (KeyChange& k : queuedKeys_) {
    if (k.down) {
      if (!contains(held_, k.key)) {
        held_.push_back(k.key);
        pressed_.push_back(k.key);
      }
    } else if (contains(held_, k.key)) {
      std::erase(held_, k.key);
      released_.push_back(k.key);
    }
  }
  queuedKeys_.clear();
  // An axis keeps its last value until a new one is queued; within a frame the latest wins.
  for (const auto& [name, v] : queuedAxes_) axes_[name] = v;
  queuedAxes_.clear();

  pointerEvents_.clear();
  for (PointerEvent& e : queuedPointers_) {
    if (e.kind == PointerEvent::Kind::Down) {
      // A pointer that goes down again without having gone up (a lost release) lets go of
      // what it held first, so no control stays held for ever.
      auto earlier = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == e.pointer; });
      if (earlier != holds_.end()) {
        // The made-up release carries the position of the new press and comes before it.
        pointerEvents_.push_back({PointerEvent::Kind::Up, e.pointer, e.screen, earlier->target});
        holds_.erase(earlier);
      }
      if (e.target) holds_.push_back({e.pointer, e.target});
      pointerEvents_.push_back(e);
      continue;
    }
    // A release goes to what the pointer pressed, so a finger that slides off a held
    // control still lets it go; a release over something else is told there too.
    auto hold = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == e.pointer; });
    if (hold != holds_.end()) {
      // Pressed on A and released over B, the pointer sends Up to A, then to B; released over A,
      // it sends just the one below.
      if (hold->target.get() != e.target.get()) {
        PointerEvent toPressed = e;
        toPressed.target = hold->target;
        pointerEvents_.push_back(toPressed);
      }
      holds_.erase(hold);
    }
    pointerEvents_.push_back(e);
  }
  queuedPointers_.clear();

  // After the swap the queue holds the previous frame's drags, which must be cleared or they would
  // come back next frame.
  drags_.swap(queuedDrags_);
  queuedDrags_.clear();
}

}  // namespace md
