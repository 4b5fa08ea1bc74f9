// A static collider made of triangles: road surfaces, ramps, banked curves, any scenery
// that is not convex. It stands still: an object with a moving rigid body on it or above it
// is refused when the scene loads (a moving body's shape must be convex).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace md {

class TriangleMeshCollider : public Collider {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<TriangleMeshCollider>& t);

  std::vector<Vec3> vertices;
  std::vector<std::array<int32_t, 3>> triangles;

 protected:
  /// The Bullet shape: a bounding-volume tree over the triangles.
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
