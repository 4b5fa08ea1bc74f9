#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace md {

namespace {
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
  // Two passes: what asks to be on top comes after everything else, so it is drawn last and hit first.
  auto onTop = [](const SceneObject& o) {
    const UIRect* r = liveComponent<UIRect>(o);
    return r && r->onTop;
  };
  for (SceneObject* o : world.objects())
    if (!o->parent() && o->activeInHierarchy() && !onTop(*o)) place(*o, screen);
  for (SceneObject* o : world.objects())
    if (!o->parent() && o->activeInHierarchy() && onTop(*o)) place(*o, screen);
}

void UiLayout::place(SceneObject& object, const ScreenRect& parent) {
  UiElement e;
  e.object = &object;
  e.uiRect = liveComponent<UIRect>(object);
  e.panel = liveComponent<Panel>(object);
  e.text = liveComponent<Text>(object);
  e.button = liveComponent<Button>(object);
  e.rect = e.uiRect ? placeIn(*e.uiRect, parent, scale_) : parent;
  if (e.uiRect || e.panel || e.text) elements_.push_back(e);
  for (SceneObject* child : object.children())
    if (child->activeInHierarchy()) place(*child, e.rect);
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
    for (SceneObject* o = e.object; o; o = o->parent())
      if (liveComponent<Button>(*o)) return o;
    return e.object;
  }
  return nullptr;
}

}  // namespace md
