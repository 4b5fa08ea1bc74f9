/*
 * Moves a view point with a followed vehicle and runs its pivot round a closed loop of points. An
 * update finds the vehicle, places and turns this object, advances the distance travelled, then
 * converts that distance into a local position for the pivot and aims it. Since the pivot is a
 * child, the loop turns with the smoothed heading. Without a vehicle nothing moves and the
 * distance is kept.
 */
#include "platform/view/cinematic_view_point.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

namespace {
// The heading of `rotation` about the world's up axis alone.
Quat headingOf(const Quat& rotation) {
  Vec3 f = rotation * kForward;
  // Dropping the vertical part removes pitch, and rebuilding from the direction removes roll. A
  // vehicle pointing straight up or down leaves almost no horizontal part to normalise, hence the
  // identity fallback.
  f.y = 0;
  return glm::dot(f, f) > 1e-8f ? lookRotation(f) : identity();
}
}  // namespace

void CinematicViewPoint::describe(TypeBuilder<CinematicViewPoint>& t) {
  t.about("A cinematic view point: follows the player's vehicle while its pivot circles it along a loop of points.");
  t.field("pivot", &CinematicViewPoint::pivot).doc("required: a child of this object, what the camera rides on");
  t.field("targetFieldOfView", &CinematicViewPoint::targetFieldOfView)
      .doc("field of view a camera on the pivot eases to, degrees, 1..179");
  t.field("target", &CinematicViewPoint::target)
      .doc("the vehicle followed; none: the first shown object tagged targetTag, looked up each frame");
  t.field("targetTag", &CinematicViewPoint::targetTag)
      .doc("the tag looked up when there is no target (the scene names its player's tag); empty: none");
  t.looksUp(Lookup::tagInField("targetTag", "the vehicle the view follows").mustBeShown().onlyOne());
  t.custom("path", [](CinematicViewPoint& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array()) throw LoadError("expected a list of points [x, y, z]");
    std::vector<Vec3> points;
    for (const auto& p : j) {
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        throw LoadError("each point must be [x, y, z], got " + p.dump());
      points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    // Assigned only once the whole list has parsed, so a bad point leaves the previous path in
    // place.
    c.path = std::move(points);
  });
  t.doc("list of [x, y, z]: points around the vehicle in its own axes (x right, y up, z forward), at least 2, "
        "not all one; the pivot goes round the loop through them in order; default "
        "[[4, 1.2, 7], [6, 2, -3], [-5, 1.5, -6], [-6, 2.5, 4]]");
  t.field("speed", &CinematicViewPoint::speed).doc("metres per second along the path, 0..100");
  t.validate([](const CinematicViewPoint& c) -> std::string {
    const SceneObject* p = c.pivot.get();
    // Must be a direct child, because onUpdate writes path points as the pivot's local position
    // and dereferences it without a check.
    if (!p || p->parent() != &c.object()) return "field 'pivot' must name a child of '" + c.object().path() + "'";
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(c.targetFieldOfView >= 1 && c.targetFieldOfView <= 179)) return "field 'targetFieldOfView' must be within 1..179";
    if (!(c.speed >= 0 && c.speed <= 100)) return "field 'speed' must be within 0..100";
    if (c.path.size() < 2) return "field 'path' needs at least 2 points";
    for (const Vec3& v : c.path)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return "field 'path' holds a point out of range";
    if (!(c.loopLength() > 0)) return "field 'path' must not be all one point";
    return {};
  });
}

SceneObject* CinematicViewPoint::watched() const {
  if (SceneObject* t = target.get()) return t;
  return targetTag.empty() ? nullptr : world().findWithTag(targetTag);
}

float CinematicViewPoint::loopLength() const {
  float total = 0;
  // The modulo adds the closing leg from the last point to the first, so two points 10 m apart
  // give a loop of 20 m.
  for (std::size_t i = 0; i < path.size(); ++i) total += glm::distance(path[i], path[(i + 1) % path.size()]);
  return total;
}

// Wraps the distance into the loop, then walks the legs, subtracting their lengths until the
// remainder falls inside one. With points at z 0 and z 10 the loop is 20 m: 25 wraps to 5, halfway
// along the first leg, and -5 wraps to 15, halfway back along the second; both give z 5.
Vec3 CinematicViewPoint::pathPoint(float distance) const {
  if (path.empty()) return {0, 0, 0};
  const float total = loopLength();
  if (!(total > 0)) return path.front();
  float d = std::fmod(distance, total);
  if (d < 0) d += total;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vec3& a = path[i];
    const Vec3& b = path[(i + 1) % path.size()];
    const float leg = glm::distance(a, b);
    // Repeated neighbouring points make a leg of zero length, which is skipped to avoid dividing
    // by zero.
    if (d <= leg && leg > 0) return a + (b - a) * (d / leg);
    d -= leg;
  }
  // Reached when rounding leaves a sliver of distance after the last leg, which ends at the first
  // point.
  return path.front();
}

void CinematicViewPoint::onUpdate() {
  const SceneObject* vehicle = watched();
  if (!vehicle) return;
  const float dt = world().time().deltaTime;
  object().setPosition(vehicle->position());
  const Quat heading = headingOf(vehicle->rotation());
  // The first placement snaps to the heading; later ones blend towards it, by 0.04 for a frame of
  // 0.02 s.
  object().setRotation(placed_ ? lerp(object().rotation(), heading, kHeadingFollow * dt) : heading);
  placed_ = true;
  const float total = loopLength();
  if (total > 0) travelled_ = std::fmod(travelled_ + speed * dt, total);
  SceneObject& p = *pivot;
  // Placed after this object has moved and turned, and aimed last, since the aim depends on where
  // the pivot ends up.
  p.setLocalPosition(pathPoint(travelled_));
  p.lookAt(vehicle->position());
}

}  // namespace md
