/*
 * Turns a JSON list of points into a Bullet convex hull. The registered reader checks each point's
 * form and fills the vertices, the validator then judges the collider as a whole, and makeShape
 * builds a new hull from whatever points are held at that moment.
 */
#include "platform/physics/mesh_collider.h"

#include <nlohmann/json.hpp>

#include "platform/core/fault.h"
#include "platform/core/input_file.h"
#include "platform/core/world_size.h"
#include "platform/physics/bullet_math.h"

namespace md {

namespace {
// Bullet grows a hull by its margin; a thin one keeps contacts close to the given points.
constexpr float kHullMargin = 0.005f;
}  // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.about("A convex collider wrapped around a set of points (pick-up objects and other odd shapes).");
  describeCommon(t);
  t.custom("vertices", [](MeshCollider& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array()) throw LoadError("expected a list of points [x, y, z]");
    std::vector<Vec3> points;
    for (const auto& p : j) {
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        throw LoadError("each vertex must be a point [x, y, z], not " + p.dump());
      const auto x = jsonFloat(p[0]), y = jsonFloat(p[1]), z = jsonFloat(p[2]);
      // is_number also accepts a value such as 1e300, which no float can hold, so the conversion
      // is checked separately.
      if (!x || !y || !z) throw LoadError("vertex " + p.dump() + " is out of range for a number");
      points.emplace_back(*x, *y, *z);
    }
    // Assigned only once the whole list has parsed, so a throw above leaves the previous points in
    // place.
    c.vertices = std::move(points);
  });
  t.doc("at least 4 points [x, y, z] in the object\'s axes; the shape is their convex hull (default: a unit cube\'s corners)");
  t.validate([](const MeshCollider& c) -> std::string {
    if (c.vertices.size() < 4) return "field 'vertices' needs at least 4 points";
    for (std::size_t i = 0; i < c.vertices.size(); ++i)
      if (!withinWorld(c.vertices[i])) return "point " + std::to_string(i) + " of field 'vertices': " + beyondWorld(c.vertices[i]);
    return checkCommon(c);
  });
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape() const {
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false puts off the bounds update, which would otherwise rescan the points on every
  // add; the single recalcLocalAabb after the loop is therefore required.
  for (const Vec3& v : vertices) hull->addPoint(toBt(v), false);
  hull->recalcLocalAabb();
  hull->setMargin(kHullMargin);
  return hull;
}

}  // namespace md
