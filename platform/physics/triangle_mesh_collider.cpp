/*
 * Reads a triangle mesh from JSON lists of points and index triples, checks it as a whole, and
 * builds a Bullet tree shape from it. The list readers check only the form of each entry; whether
 * indices fit the vertices waits for validation, when both lists are there. The shape carries its
 * own copy of the triangles.
 */
#include "platform/physics/triangle_mesh_collider.h"

#include <nlohmann/json.hpp>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world_size.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigid_body.h"

namespace md {

namespace {

// Bullet's tree shape refers to its triangles; the shape owns them, so they go with it.
struct MeshHolder {
  std::unique_ptr<btTriangleMesh> mesh;
};

class OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
 public:
  // MeshHolder comes first among the bases, so the triangles exist before Bullet's constructor
  // reads them and are freed only after its destructor has run. A plain member would be built too
  // late.
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(MeshHolder::mesh.get(), true) {}
};

Vec3 point(const nlohmann::json& p) {
  if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
    throw LoadError("each vertex must be a point [x, y, z], not " + p.dump());
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

std::array<int32_t, 3> triangle(const nlohmann::json& t) {
  // A whole number written as a float, such as 1.0, is refused too.
  if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() || !t[1].is_number_integer() ||
      !t[2].is_number_integer())
    throw LoadError("each triangle must be three vertex indices [a, b, c], not " + t.dump());
  return {t[0].get<int32_t>(), t[1].get<int32_t>(), t[2].get<int32_t>()};
}

}  // namespace

void TriangleMeshCollider::describe(TypeBuilder<TriangleMeshCollider>& t) {
  t.about("A static collider made of triangles (roads, ramps, any scenery that is not convex).");
  describeCommon(t);
  t.custom("vertices", [](TriangleMeshCollider& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array()) throw LoadError("expected a list of points [x, y, z]");
    c.vertices.clear();
    for (const auto& p : j) c.vertices.push_back(point(p));
  });
  t.doc("points [x, y, z] in the object's axes");
  t.custom("triangles", [](TriangleMeshCollider& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array()) throw LoadError("expected a list of triangles [a, b, c]");
    c.triangles.clear();
    for (const auto& tri : j) c.triangles.push_back(triangle(tri));
  });
  t.doc("at least one; each three indices [a, b, c] into vertices (from 0), three points not on one line");
  t.validate([](const TriangleMeshCollider& c) -> std::string {
    if (c.triangles.empty()) return "field 'triangles' needs at least one triangle";
    const auto n = static_cast<int32_t>(c.vertices.size());
    for (std::size_t i = 0; i < c.triangles.size(); ++i) {
      const auto& tri = c.triangles[i];
      const std::string which = "triangle " + std::to_string(i) + " of field 'triangles'";
      // Must pass before the unchecked lookups below: with 4 vertices, 0 to 3 pass and 4 or -1 is
      // refused.
      for (int32_t v : tri)
        if (v < 0 || v >= n)
          return which + " names vertex " + std::to_string(v) + ", but there are " + std::to_string(n) + " vertices";
      const Vec3 a = c.vertices[static_cast<std::size_t>(tri[0])], b = c.vertices[static_cast<std::size_t>(tri[1])],
                 d = c.vertices[static_cast<std::size_t>(tri[2])];
      // The cross product's length is twice the area; points (0,0,0), (1,0,0), (2,0,0) give 0, as
      // does a repeated index.
      if (glm::length(glm::cross(b - a, d - a)) < 1e-6f) return which + " has no area";
    }
    // Climbs to the root without stopping at a kinematic body, so a moving one higher up is still
    // found.
    for (const SceneObject* o = &c.object(); o; o = o->parent())
      if (const auto* body = o->get<RigidBody>(); body && !body->isKinematic)
        return "a triangle mesh stands still, but '" + o->path() + "' carries a moving RigidBody";
    // Covers vertices that no triangle uses as well.
    for (std::size_t i = 0; i < c.vertices.size(); ++i)
      if (!withinWorld(c.vertices[i])) return "point " + std::to_string(i) + " of field 'vertices': " + beyondWorld(c.vertices[i]);
    return checkCommon(c);
  });
}

std::unique_ptr<btCollisionShape> TriangleMeshCollider::makeShape() const {
  // Filled completely before the shape is made, because Bullet builds its tree over the triangles
  // in the constructor.
  auto mesh = std::make_unique<btTriangleMesh>();
  for (const auto& tri : triangles)
    mesh->addTriangle(toBt(vertices.at(static_cast<std::size_t>(tri[0]))),
                      toBt(vertices.at(static_cast<std::size_t>(tri[1]))),
                      toBt(vertices.at(static_cast<std::size_t>(tri[2]))));
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace md
