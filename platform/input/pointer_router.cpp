/*
 * Finds what lies under a screen point and feeds it, with the pointer, into the world's
 * InputState. UI controls are tried first, then 3D objects through the cameras. down_ keeps each
 * pressed pointer's last position and original target from down() to up(), so drags stay with that
 * target. The layout behind the hit tests is cached per frame number.
 */
#include "platform/input/pointer_router.h"

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace md {

void PointerRouter::setScreenSize(Vec2 size) {
  if (size.x >= 1 && size.y >= 1 && size != size_) {
    size_ = size;
    // The cached layout was computed for the old size.
    frameDone();
  }
}

const UiLayout& PointerRouter::layout() {
  if (layoutFrame_ != world_.time().frame) {
    layout_.compute(world_, size_);
    layoutFrame_ = world_.time().frame;
  }
  return layout_;
}

SceneObject* PointerRouter::pick3d(Vec2 at) {
  const PhysicsWorld* physics = PhysicsWorld::in(world_);
  if (!physics) return nullptr;
  // The view drawn on top at that point is the one the player sees there.
  const std::vector<Camera*> views = Camera::views(world_);
  // The first view from the top that contains the point decides, even when its ray hits nothing;
  // views below it are not tried.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    const Camera& cam = **it;
    const Vec2 origin{cam.viewport.x * size_.x, cam.viewport.y * size_.y};
    const Vec2 extent{cam.viewport.width * size_.x, cam.viewport.height * size_.y};
    // With a 1280x720 screen and a viewport covering the right half, (960, 360) becomes (0.5,
    // 0.5).
    const Vec2 p = (at - origin) / extent;
    if (p.x < 0 || p.y < 0 || p.x > 1 || p.y > 1) continue;
    const auto [from, to] = cam.rayThrough(p, extent.x / extent.y);
    const auto hit = physics->lineCast(from, to, PhysicsWorld::kAllLayers);
    return hit && hit->collider ? &hit->collider->object() : nullptr;
  }
  return nullptr;
}

SceneObject* PointerRouter::targetAt(Vec2 at) {
  if (SceneObject* ui = layout().hit(at)) return ui;
  return pick3d(at);
}

void PointerRouter::down(int pointer, Vec2 at) {
  SceneObject* target = targetAt(at);
  down_[pointer] = {at, ObjectRef(target)};
  world_.input().pointerDown(pointer, at, target);
}

void PointerRouter::up(int pointer, Vec2 at) {
  auto it = down_.find(pointer);
  if (it == down_.end()) return;
  // The last stretch counts as a drag too: down at x 10, move to 15, up at 18 gives 5 and then 3.
  if (at != it->second.last) world_.input().drag(pointer, at - it->second.last, it->second.target.get());
  down_.erase(it);
  world_.input().pointerUp(pointer, at, targetAt(at));
}

void PointerRouter::move(int pointer, Vec2 at) {
  if (pointer == 0) {
    SceneObject* over = layout().hit(at);
    // Only objects with a Button count as hovered; other UI under the mouse clears it.
    hovered_ = ObjectRef(over && over->get<Button>() ? over : nullptr);
  }
  auto it = down_.find(pointer);
  if (it == down_.end() || at == it->second.last) return;
  world_.input().drag(pointer, at - it->second.last, it->second.target.get());
  it->second.last = at;
}

}  // namespace md
