// The roads of an open world as points: each child of this object is a point on a road's
// centre line, its forward axis along the road. A vehicle that leaves the world or is
// reset off the road is put back at the nearest one (KillPlane, Vehicle.ResetUpright).
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class World;

/// A place on a road: where, and the road's heading there (degrees about up, 0 = +z).
struct RoadSpot {
  Vec3 position{0, 0, 0};
  float heading = 0;
};

class RoadPoints : public Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<RoadPoints>& t);

  /// The first shown RoadPoints of the world, or null.
  static RoadPoints* in(World& world);

  /// The point nearest to `p` on the ground (height ignored), its heading turned to the one of
  /// the road's two ways nearer `facing` (degrees); none when there are no points. Points
  /// within `clearance` metres of any of `avoid` are passed over for the next nearest.
  std::optional<RoadSpot> nearest(const Vec3& p, float facing, const std::vector<Vec3>& avoid = {}) const;
  /// Distance on the ground from `p` to the nearest point (a large number when there is none).
  float distanceTo(const Vec3& p) const;

  float reach = 8;
  float clearance = 6;
};

}  // namespace md
