// The on-screen layout of a world's UI for one window size: every shown UI object's
// rectangle in window pixels, in drawing order, and which object a pointer at a point
// lands on. Pure arithmetic on the scene objects: the renderer draws from it, and the
// desktop, the scenario runner and replays find pointer targets with it, headless or not.
//
// Rules (docs/ui.md): sizes are in pixels of a 1280 x 720 reference screen, scaled by
// min(width / 1280, height / 720); an object without a UIRect takes its parent's
// rectangle (a top-level one the whole window); objects are drawn parents first, in
// hierarchy order, so later ones lie on top.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace md {

class World;
class SceneObject;
class UIRect;
class Panel;
class Text;
class Button;

/// A rectangle in window pixels, from its top-left corner.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// One shown UI object: what it draws and where.
struct UiElement {
  SceneObject* object = nullptr;
  ScreenRect rect;
  const UIRect* uiRect = nullptr;  ///< null: the object takes its parent's rectangle
  const Panel* panel = nullptr;
  const Text* text = nullptr;
  const Button* button = nullptr;
  int layer = 0;  ///< drawing layer (UIRect::layer summed down the tree)
};

class UiLayout {
 public:
  /// Width and height of the reference screen that UI sizes are given in.
  static constexpr Vec2 kReference{1280, 720};

  /// Lays out every shown object that carries a UIRect, Panel or Text, for a window of `size` pixels.
  void compute(const World& world, Vec2 size);
  /// Reference pixels to window pixels.
  float scale() const { return scale_; }
  Vec2 size() const { return size_; }
  /// Elements in drawing order (the last one is on top): by layer, then in the objects' order.
  const std::vector<UiElement>& elements() const { return elements_; }
  /// The element of `object`, or null when it is not laid out.
  const UiElement* find(const SceneObject* object) const;
  /// What a pointer going down at `point` lands on: the topmost object with a UIRect that
  /// takes presses (blocksPointer, and a Panel or a Button) under the point, or the
  /// nearest ancestor of it carrying a Button; null when no UI takes it.
  SceneObject* hit(Vec2 point) const;

 private:
  void place(SceneObject& object, const ScreenRect& parent, int layer);
  std::vector<UiElement> elements_;
  std::vector<SceneObject*> roots_;  // scratch: the top-level objects holding UI, in creation order
  Vec2 size_{0, 0};
  float scale_ = 1;
};

}  // namespace md
