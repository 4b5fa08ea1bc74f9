/*
 * Keeps a roadside view point aimed at a vehicle and relocates it when the vehicle gets too far
 * away. Both the per-frame update and switching tracking on go through the same step: find the
 * vehicle, move ahead of it if the distance exceeds the limit, then aim. The side used alternates
 * through a sign that is kept between moves.
 */
#include "platform/view/fixed_view_point.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace md {

namespace {
// Slower than this (m/s), "ahead" is the vehicle's heading rather than its way of travel.
constexpr float kMovingSpeed = 1.0f;
}  // namespace

void FixedViewPoint::describe(TypeBuilder<FixedViewPoint>& t) {
  t.about("A roadside view point that, while tracking, aims at the player's vehicle and moves ahead of it when "
          "it is too far.");
  t.field("tracking", &FixedViewPoint::tracking)
      .doc("repositions and aims at the vehicle (a camera rig switches it on while it looks from here)");
  t.field("target", &FixedViewPoint::target)
      .doc("the vehicle watched; none: the first shown object tagged targetTag, looked up each frame");
  t.field("targetTag", &FixedViewPoint::targetTag)
      .doc("the tag looked up when there is no target (the scene names its player's tag); empty: none");
  t.looksUp(Lookup::tagInField("targetTag", "the vehicle the view follows").mustBeShown().onlyOne());
  t.field("maxDistance", &FixedViewPoint::maxDistance).doc("metres; farther than this the point moves ahead, above 0");
  t.field("aheadDistance", &FixedViewPoint::aheadDistance)
      .doc("metres ahead of the vehicle along its way that a move puts the point");
  t.field("sideOffset", &FixedViewPoint::sideOffset)
      .doc("metres to the side of the vehicle's way, 0..100 (left and right in turn)");
  t.field("height", &FixedViewPoint::height)
      .doc("metres above the vehicle, -10..100; a move must land nearer than maxDistance");
  t.validate([](const FixedViewPoint& p) -> std::string {
    // The negated comparison refuses NaN, and the finite check refuses infinity, which would
    // otherwise pass as above 0.
    if (!(p.maxDistance > 0) || !std::isfinite(p.maxDistance)) return "field 'maxDistance' must be above 0";
    if (!(p.aheadDistance >= 0 && p.aheadDistance <= p.maxDistance))
      return "field 'aheadDistance' must be within 0..maxDistance";
    if (!(p.sideOffset >= 0 && p.sideOffset <= 100)) return "field 'sideOffset' must be within 0..100";
    if (!(p.height >= -10 && p.height <= 100)) return "field 'height' must be within -10..100";
    // Where a move puts it must be near enough, or it would move again at once, every frame.
    const float reach = std::sqrt(p.aheadDistance * p.aheadDistance + p.sideOffset * p.sideOffset + p.height * p.height);
    // The three offsets are at right angles, so their root sum of squares is the distance after a
    // move. The defaults give sqrt(625 + 64 + 4), about 26.3, well under 40.
    if (!(reach < p.maxDistance))
      return "fields 'aheadDistance', 'sideOffset' and 'height' put the point farther than 'maxDistance' from the vehicle";
    return {};
  });
}

SceneObject* FixedViewPoint::watched() const {
  if (SceneObject* t = target.get()) return t;
  return targetTag.empty() ? nullptr : world().findWithTag(targetTag);
}

void FixedViewPoint::setTracking(bool on) {
  tracking = on;
  // Tracks at once instead of waiting for the next update, so the view is already placed and aimed
  // when this returns.
  if (on) track();
}

void FixedViewPoint::onUpdate() {
  if (tracking) track();
}

void FixedViewPoint::track() {
  const SceneObject* vehicle = watched();
  if (!vehicle) return;
  // The move comes before the aim; the other way round, the point would keep the direction it had
  // from its old place.
  if (glm::distance(object().position(), vehicle->position()) > maxDistance) moveAheadOf(*vehicle);
  object().lookAt(vehicle->position());
}

void FixedViewPoint::moveAheadOf(const SceneObject& vehicle) {
  Vec3 way = vehicle.rotation() * kForward;
  if (const auto* body = vehicle.get<RigidBody>()) {
    const Vec3 v = body->velocity();
    // Travel wins over heading once the vehicle really moves, so a reversing or sliding vehicle
    // still gets the point in its path.
    if (glm::length(v) > kMovingSpeed) way = v;
  }
  way.y = 0;
  // Flattening can leave next to nothing, as in a vertical fall, and normalising that would give
  // NaN; a fixed direction is used instead.
  way = glm::dot(way, way) > 1e-8f ? glm::normalize(way) : kForward;
  // The operand order matters: up crossed with a way along +z gives +x, the right-hand side.
  // Swapped, it would point left.
  const Vec3 right = glm::cross(kUp, way);
  // With the defaults and a vehicle at the origin going along +z, the first move lands at (8, 2,
  // 25) and the next, for the same pose, at (-8, 2, 25).
  object().setPosition(vehicle.position() + way * aheadDistance + right * (sideOffset * side_) + kUp * height);
  side_ = -side_;
}

}  // namespace md
