// The player's input for one frame: keys held, pointer presses and releases, drags. The
// front-end (desktop window) or the scenario runner feeds it between frames; at the input
// step of the frame the world makes what was fed current and delivers pointer events to the objects
// they landed on. Every consumer reads the same state, so a frame sees one consistent input.
//
// Key names: "W" "A" "S" "D" "Up" "Down" "Left" "Right" "Space" "B" "C" "Escape" "F11",
// and any other single letter or digit; see docs/input.md.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace md {

/// A pointer (mouse button or finger) going down or up.
struct PointerEvent {
  enum class Kind { Down, Up };
  Kind kind = Kind::Down;
  int pointer = 0;      ///< 0 the mouse, 1.. touch fingers
  Vec2 screen{0, 0};    ///< pixels from the window's top-left corner
  ObjectRef target;     ///< the control or 3D object under the pointer; may be empty
};

/// A pointer moving while down.
struct DragEvent {
  int pointer = 0;
  Vec2 delta{0, 0};  ///< pixels moved since the last drag event of this pointer
  ObjectRef target;  ///< the drag area (or object) the drag started on; may be empty
};

class InputState {
 public:
  // -- fed between frames ------------------------------------------------------------------
  /// A key went down.
  void keyDown(std::string_view key);
  /// A key went up.
  void keyUp(std::string_view key);
  /// A pointer went down over `target` (null: over nothing that takes presses).
  void pointerDown(int pointer, const Vec2& screen, SceneObject* target);
  /// A pointer went up over `target`; a control pressed earlier hears its release anyway.
  void pointerUp(int pointer, const Vec2& screen, SceneObject* target);
  /// A pointer that is down moved by `delta` pixels over `target`.
  void drag(int pointer, const Vec2& delta, SceneObject* target);
  /// An analog control moved: "throttle" and "brake" 0..1, "steer" -1..1 (a game controller).
  void axis(std::string_view name, float value);
  /// Drops everything fed and held (the window lost focus, a new program start).
  void clear();

  /// Which keys and pad buttons a key name answers to: `held("W")` is true while any key
  /// listed under "W" is held. A name not listed answers to its own key, unless that key is
  /// listed under another name (rebound away). See key_bindings.h.
  using Bindings = std::map<std::string, std::vector<std::string>, std::less<>>;
  void setBindings(Bindings bindings);

  // -- read during the frame -----------------------------------------------------------------
  /// True while the key is held.
  bool held(std::string_view key) const;
  /// True in the frame the key went down.
  bool pressed(std::string_view key) const;
  /// True in the frame the key went up.
  bool released(std::string_view key) const;
  /// The analog control's value this frame (0 when it never moved).
  float axisValue(std::string_view name) const;
  /// The keys and pad buttons themselves that went down this frame, before any binding.
  const std::vector<std::string>& physicalPressed() const { return pressed_; }
  /// Pointer presses and releases of this frame, in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  /// Drags of this frame, in the order they happened.
  const std::vector<DragEvent>& drags() const { return drags_; }
  /// Objects a pointer is held down on (pressed and not yet released).
  std::vector<SceneObject*> heldObjects() const;
  /// True for the first caller in a frame that the key went down in: controls bound to the
  /// same key (pause and resume on Escape) take one press between them, not one each.
  bool claim(std::string_view key);

  /// A control waits for the next key itself (a key binding being set): shortcuts and menu
  /// keys leave the keys to it meanwhile.
  void setCapturing(bool on) { capturing_ = on; }
  bool capturing() const { return capturing_; }

  /// True for a key name this state knows (the names above, and the pad buttons "PadA" ...).
  static bool isKeyName(std::string_view key);

  /// Makes what was fed since the last call this frame's input (engine: the input step).
  void beginFrame();

 private:
  struct KeyChange {
    std::string key;
    bool down = false;
  };
  bool any(const std::vector<std::string>& list, std::string_view key) const;
  std::vector<KeyChange> queuedKeys_;
  std::map<std::string, float, std::less<>> queuedAxes_;
  std::map<std::string, float, std::less<>> axes_;
  Bindings bindings_;
  std::vector<std::string> reboundAway_;
  bool capturing_ = false;  // keys listed under a name other than their own
  std::vector<PointerEvent> queuedPointers_;
  std::vector<DragEvent> queuedDrags_;

  std::vector<std::string> held_;
  std::vector<std::string> pressed_;
  std::vector<std::string> released_;
  std::vector<std::string> claimed_;
  std::vector<PointerEvent> pointerEvents_;
  std::vector<DragEvent> drags_;
  struct Hold {
    int pointer = 0;
    ObjectRef target;
  };
  std::vector<Hold> holds_;
};

}  // namespace md
