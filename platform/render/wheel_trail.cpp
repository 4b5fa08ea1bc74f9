/*
 * Turns the frame-to-frame motion of one object into skid marks and dust. Each update ages and
 * drops old entries, derives velocity from the change in world position, tests it for a slide or a
 * sharp loss of speed, and only then casts a line down for the ground. The last position, speed
 * and ground point carry over between frames, so onEnable clears the flags that make them count.
 */
#include "platform/render/wheel_trail.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace md {

namespace {
constexpr float kPuffEvery = 0.06f;   // seconds between puffs while skidding
constexpr float kLongestStretch = 3;  // metres; further means the wheel jumped (a reset)
constexpr float kMovingSpeed = 3;     // m/s below which nothing is left
constexpr float kJoinWithin = 0.12f;  // seconds without skidding that a mark still bridges
}  // namespace

void WheelTrail::describe(TypeBuilder<WheelTrail>& t) {
  t.about("Skid marks that fade and dust that rises where this wheel skids or brakes hard (its axle is its x axis).");
  t.field("radius", &WheelTrail::radius).doc("the wheel's radius, metres, above 0: the ground is looked for below it");
  t.field("width", &WheelTrail::width).doc("width of a mark, metres, above 0");
  t.field("markSeconds", &WheelTrail::markSeconds).doc("seconds a mark takes to fade away, above 0");
  t.field("slideSpeed", &WheelTrail::slideSpeed).doc("speed along the axle from which the wheel skids, m/s, above 0");
  t.field("hardBraking", &WheelTrail::hardBraking).doc("loss of speed from which braking is hard, m/s², above 0");
  t.validate([](const WheelTrail& w) -> std::string {
    // Written as !(v > 0) so that NaN is refused too, since every comparison with NaN is false.
    for (float v : {w.radius, w.width, w.markSeconds, w.slideSpeed, w.hardBraking})
      if (!(v > 0) || !std::isfinite(v)) return "fields 'radius', 'width', 'markSeconds', 'slideSpeed' and 'hardBraking' must be above 0";
    return {};
  });
}

void WheelTrail::onEnable() {
  marks_.clear();
  puffs_.clear();
  // Without a last position the first update measures no velocity, so a move made while disabled
  // is not taken for a skid.
  hasLast_ = hadGround_ = skidding_ = false;
}

void WheelTrail::onUpdate() {
  const float dt = world().time().deltaTime;
  if (dt <= 0) return;  // paused: what was left stands still
  // New entries join at the back with age 0 and all age alike, so the oldest is at the front.
  for (Mark& m : marks_) m.age += dt;
  while (!marks_.empty() && marks_.front().age >= markSeconds) marks_.pop_front();
  for (Puff& p : puffs_) p.age += dt;
  while (!puffs_.empty() && puffs_.front().age >= kPuffSeconds) puffs_.pop_front();

  const SceneObject& o = object();
  const Vec3 here = o.position();
  const Vec3 velocity = hasLast_ ? (here - last_) / dt : Vec3(0, 0, 0);
  const float speed = glm::length(Vec3(velocity.x, 0, velocity.z));
  // At 60 frames a second, slowing from 20 to 19.8 m/s is 0.2 × 60 = 12 m/s², above the default
  // hardBraking of 7.
  const float lost = hasLast_ ? (lastSpeed_ - speed) / dt : 0;
  const float sideways = std::abs(glm::dot(velocity, o.rotation() * kRight));
  last_ = here;
  lastSpeed_ = speed;
  const bool wasSet = hasLast_;
  hasLast_ = true;
  skidding_ = false;
  if (!wasSet || speed < kMovingSpeed || (sideways < slideSpeed && lost < hardBraking)) {
    sinceSkid_ += dt;
    // A short break keeps the last ground point, so the next mark spans the gap; a longer one
    // starts a new chain.
    if (sinceSkid_ > kJoinWithin) hadGround_ = false;
    return;
  }
  sinceSkid_ = 0;
  // On the ground? Seen past its own vehicle and triggers.
  const PhysicsWorld* physics = PhysicsWorld::in(world());
  if (!physics) return;
  const RigidBody* own = nullptr;
  for (const SceneObject* p = &o; p && !own; p = p->parent()) own = p->get<RigidBody>();
  PhysicsWorld::CastFilter filter;
  filter.skip = [own](const Collider& c, bool trigger) { return trigger || (own && c.attachedBody() == own); };
  const auto hit = physics->lineCast(here, here - kUp * (radius + 0.15f), PhysicsWorld::kAllLayers, filter);
  if (!hit) {
    hadGround_ = false;
    return;
  }
  skidding_ = true;
  const Vec3 ground = hit->point + hit->normal * 0.015f;  // just above, so it does not flicker in the road
  // A mark needs two ground points, so the first skidding frame of a chain only records one.
  if (hadGround_ && glm::length(ground - lastGround_) < kLongestStretch) {
    marks_.push_back({lastGround_, ground, 0});
    if (marks_.size() > kMaxMarks) marks_.pop_front();
  }
  hadGround_ = true;
  lastGround_ = ground;
  sincePuff_ += dt;
  // At 60 frames a second 0.06 s is passed on the fourth skidding frame.
  if (sincePuff_ >= kPuffEvery) {
    sincePuff_ = 0;
    puffs_.push_back({ground + kUp * 0.15f, 0});
    if (puffs_.size() > kMaxPuffs) puffs_.pop_front();
  }
}

}  // namespace md
