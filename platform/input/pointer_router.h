// Turns pointers on the screen (the mouse, touch fingers) into the world's input events
// with their targets: what a pointer goes down on is the UI control under it (UiLayout),
// else the 3D object a line cast from the main camera meets under it; a drag goes to what
// the pointer went down on. The desktop window, the scenario runner's screen clicks and
// replays all go through it, so a press lands on the same object whichever fed it.
#pragma once

#include <map>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/layout.h"

namespace md {

class World;
class SceneObject;

class PointerRouter {
 public:
  explicit PointerRouter(World& world) : world_(world) {}

  /// The window's size in the coordinates pointers come in.
  void setScreenSize(Vec2 size);
  Vec2 screenSize() const { return size_; }
  /// Pointer `pointer` (0 the mouse, 1.. fingers) went down at `at`.
  void down(int pointer, Vec2 at);
  /// It went up at `at`.
  void up(int pointer, Vec2 at);
  /// It moved to `at` (a drag while down; the mouse's hover either way).
  void move(int pointer, Vec2 at);
  /// Pointers down now.
  std::size_t pointersDown() const { return down_.size(); }
  /// The control the mouse is over, for highlighting; null for none.
  SceneObject* hovered() const { return hovered_.get(); }
  /// What a pointer going down at `at` lands on now: a UI control, a 3D object, or null.
  SceneObject* targetAt(Vec2 at);
  /// The layout as pointers see it now (recomputed when the world may have changed).
  const UiLayout& layout();
  /// The world ran a frame: the layout must be computed again.
  void frameDone() { layoutFrame_ = ~0ull; }

 private:
  SceneObject* pick3d(Vec2 at);

  struct Down {
    Vec2 last{0, 0};
    ObjectRef target;
  };
  World& world_;
  Vec2 size_{1280, 720};
  UiLayout layout_;
  unsigned long long layoutFrame_ = ~0ull;
  std::map<int, Down> down_;
  ObjectRef hovered_;
};

}  // namespace md
