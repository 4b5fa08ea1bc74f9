#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace md {

namespace {
// The layer of a top-level object on top: above every layer a scene may give (±1000).
constexpr int kOnTopLayer = 100000;

// At scale 2 in a 2560 x 1440 parent at the origin, a centred 160 x 48 rectangle has its pivot at
// (1280, 720), measures 320 x 96 and starts at (1120, 672).
ScreenRect placeIn(const UIRect& r, const ScreenRect& parent, float scale) {
  if (r.stretch) return parent;
  const Vec2 anchor{parent.x + r.anchor.x * parent.w, parent.y + r.anchor.y * parent.h};
  const Vec2 size = r.size * scale;
  const Vec2 pivotAt = anchor + r.position * scale;
  return {pivotAt.x - r.pivot.x * size.x, pivotAt.y - r.pivot.y * size.y, size.x, size.y};
}

template <class T>
const T* liveComponent(const SceneObject& o) {
  const T* c = o.get<T>();
  return c && c->isLive() ? c : nullptr;
}
}  // namespace

void UiLayout::compute(const World& world, Vec2 size) {
  elements_.clear();
  size_ = size;
  scale_ = std::min(size.x / kReference.x, size.y / kReference.y);
  const ScreenRect screen{0, 0, size.x, size.y};
  // Only the trees that hold a UI component are walked, in the objects' order: a world of
  // thousands of scenery objects lays out its few controls at the cost of those.
  roots_.clear();
  for (const std::type_info* t : {&typeid(UIRect), &typeid(Panel), &typeid(Text)}) {
    const TypeInfo* type = world.registry().find(*t);
    if (!type) continue;
    for (Component* c : world.componentsOf(*type)) {
      if (!c->isLive()) continue;
      SceneObject* root = &c->object();
      while (root->parent()) root = root->parent();
      roots_.push_back(root);
    }
  }
  std::sort(roots_.begin(), roots_.end(), [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
  roots_.erase(std::unique(roots_.begin(), roots_.end()), roots_.end());
  // A top-level object on top stands above every layer a scene may give.
  for (SceneObject* o : roots_) {
    const UIRect* r = liveComponent<UIRect>(*o);
    place(*o, screen, r && r->onTop ? kOnTopLayer : 0);
  }
  std::stable_sort(elements_.begin(), elements_.end(), [](const UiElement& a, const UiElement& b) { return a.layer < b.layer; });
}

void UiLayout::place(SceneObject& object, const ScreenRect& parent, int layer) {
  UiElement e;
  e.object = &object;
  e.uiRect = liveComponent<UIRect>(object);
  e.panel = liveComponent<Panel>(object);
  e.text = liveComponent<Text>(object);
  e.button = liveComponent<Button>(object);
  e.rect = e.uiRect ? placeIn(*e.uiRect, parent, scale_) : parent;
  e.layer = layer + (e.uiRect ? e.uiRect->layer : 0);
  if (e.uiRect || e.panel || e.text) elements_.push_back(e);
  for (SceneObject* child : object.children())
    if (child->activeInHierarchy()) place(*child, e.rect, e.layer);
}

const UiElement* UiLayout::find(const SceneObject* object) const {
  for (const UiElement& e : elements_)
    if (e.object == object) return &e;
  return nullptr;
}

SceneObject* UiLayout::hit(Vec2 point) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const UiElement& e = *it;
    if (!e.uiRect || !e.uiRect->blocksPointer || !(e.panel || e.button) || !e.rect.contains(point)) continue;
    // Starts at the object itself, so a Panel inside a Button's object presses that Button.
    for (SceneObject* o = e.object; o; o = o->parent())
      if (liveComponent<Button>(*o)) return o;
    return e.object;
  }
  return nullptr;
}

}  // namespace md
