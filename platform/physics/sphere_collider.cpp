/*
 * Registers the ball collider's radius with its limits and builds a Bullet sphere of that radius.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/core/world_size.h"
#include "platform/physics/bullet_math.h"

namespace md {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.about("A ball-shaped collider.");
  describeCommon(t);
  t.field("radius", &SphereCollider::radius).doc("metres, above 0");
  t.validate([](const SphereCollider& c) -> std::string {
    // The negated comparison also refuses NaN, which compares false with everything, along with 0
    // and negative radii.
    if (!(c.radius > 0)) return "field 'radius' must be above 0";
    if (!(c.radius <= kWorldSize)) return "field 'radius' must be at most the world's size, " + std::to_string(static_cast<int>(kWorldSize)) + " m";
    return checkCommon(c);
  });
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape() const { return std::make_unique<btSphereShape>(radius); }

}  // namespace md
