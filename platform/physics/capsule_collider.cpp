/*
 * Registers a capsule's radius and tip-to-tip height with their limits, and converts that height
 * to the straight length Bullet expects.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/core/world_size.h"
#include "platform/physics/bullet_math.h"

namespace md {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.about("A capsule along the object's y axis: a cylinder with rounded ends.");
  describeCommon(t);
  t.field("radius", &CapsuleCollider::radius).doc("radius of the rounded ends, metres, above 0");
  t.field("height", &CapsuleCollider::height).doc("length from tip to tip, metres, above 0; below twice the radius a ball");
  t.validate([](const CapsuleCollider& c) -> std::string {
    if (!(c.radius > 0)) return "field 'radius' must be above 0";
    if (!(c.height > 0)) return "field 'height' must be above 0";
    // The radius stands in for the sideways reach, and also covers the ball case, where half the
    // height is less than the radius.
    if (!withinWorld({c.radius, c.height * 0.5f, 0}))
      return "fields 'radius' and 'height': the capsule reaches beyond the world's size, " +
             std::to_string(static_cast<int>(kWorldSize)) + " m";
    return checkCommon(c);
  });
}

// Radius 0.5 and height 2 leave a straight part of 1; height 0.8 would give -0.2, so it is clamped
// to 0.
std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape() const {
  // Bullet counts only the straight part between the two half balls.
  return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
}

}  // namespace md
