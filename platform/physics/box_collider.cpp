/*
 * Registers the box's size with its limits and builds a Bullet box from half of each edge length.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include "platform/core/world_size.h"
#include "platform/physics/bullet_math.h"

namespace md {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.about("A box-shaped collider.");
  describeCommon(t);
  t.field("size", &BoxCollider::size).doc("edge lengths along the object's axes, metres, each above 0");
  t.validate([](const BoxCollider& c) -> std::string {
    // The negated test also rejects NaN, for which every comparison is false.
    if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0)) return "field 'size' must be above 0 on every axis";
    if (!withinWorld(c.size * 0.5f)) return "field 'size': half of it, " + beyondWorld(c.size * 0.5f);
    return checkCommon(c);
  });
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape() const {
  const Vec3 half = size * 0.5f;
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps its margin inside the box; a thin box needs a thinner one.
  const float thinnest = std::min({half.x, half.y, half.z});
  // For a box 0.02 m thick the thinnest half is 0.01, so a margin above 0.005 is cut to 0.005.
  if (box->getMargin() > thinnest * 0.5f) box->setMargin(thinnest * 0.5f);
  return box;
}

}  // namespace md
