/*
 * Answers where the nearest road is, by a linear search over this object's children, whose
 * positions and rotations are read afresh on each call. in() finds the world's instance, nearest()
 * gives a place and heading to put a vehicle at, and distanceTo() gives just the distance.
 * Distances are measured on the ground plane.
 */
#include "platform/track/road_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

namespace {
constexpr float kDegrees = 57.2957795f;

// Height is left out: (0, 0, 0) and (3, 50, 4) are 5 metres apart, so an object far below the road
// still finds the point above it.
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Signed difference b - a of two headings, -180..180 degrees.
float headingDifference(float a, float b) { return std::remainder(b - a, 360.0f); }
}  // namespace

void RoadPoints::describe(TypeBuilder<RoadPoints>& t) {
  t.about(
      "The roads of an open world as points: each child is a point on a road's centre line facing along it. A "
      "fallen or reset vehicle is put back at the nearest one, clear of other vehicles.");
  t.field("reach", &RoadPoints::reach)
      .doc("metres from the nearest point beyond which a vehicle is off the road, 1 to 50");
  t.field("clearance", &RoadPoints::clearance).doc("metres a vehicle put back keeps from every other vehicle, 0 to 30");
  t.validate([](const RoadPoints& r) -> std::string {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(r.reach >= 1 && r.reach <= 50)) return "field 'reach' must be 1 to 50, not " + std::to_string(r.reach);
    if (!(r.clearance >= 0 && r.clearance <= 30))
      return "field 'clearance' must be 0 to 30, not " + std::to_string(r.clearance);
    return {};
  });
}

RoadPoints* RoadPoints::in(World& world) {
  const TypeInfo* type = world.registry().find(typeid(RoadPoints));
  if (!type) return nullptr;
  for (Component* c : world.componentsOf(*type))
    if (c->isLive() && c->object().activeInHierarchy()) return static_cast<RoadPoints*>(c);
  return nullptr;
}

std::optional<RoadSpot> RoadPoints::nearest(const Vec3& p, float facing, const std::vector<Vec3>& avoid) const {
  const SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const SceneObject* point : object().children()) {
    const Vec3 at = point->position();
    const float d = flatDistance(at, p);
    // Of two points equally far away the earlier child wins, and points that cannot win skip the
    // clearance check.
    if (d >= bestDistance) continue;
    bool taken = false;
    for (const Vec3& other : avoid) taken = taken || flatDistance(at, other) < clearance;
    if (taken) continue;
    best = point;
    bestDistance = d;
  }
  // Also reached when every point is too close to something in `avoid`, not just when there are no
  // children.
  if (!best) return std::nullopt;
  const Vec3 forward = best->rotation() * kForward;
  float heading = std::atan2(forward.x, forward.z) * kDegrees;
  // A point's axis may run against the traffic. With heading 30 and facing -160 the difference is
  // 170, over 90, so the heading becomes 210, wrapped to -150.
  if (std::abs(headingDifference(heading, facing)) > 90) heading = std::remainder(heading + 180.0f, 360.0f);
  return RoadSpot{best->position(), heading};
}

float RoadPoints::distanceTo(const Vec3& p) const {
  float best = std::numeric_limits<float>::max();
  for (const SceneObject* point : object().children()) best = std::min(best, flatDistance(point->position(), p));
  return best;
}

}  // namespace md
