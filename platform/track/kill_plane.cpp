/*
 * Puts fallen objects back on the track. A Checkpoint reports the object that met it to passed(),
 * which keeps one entry per object in passed_; onUpdate() drops entries whose object is gone and
 * hands each tagged object below the height to putBack(). That takes the first place it finds, in
 * the order last checkpoint, nearest road point, start, then moves the object there and stops it.
 */
#include "platform/track/kill_plane.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/track/checkpoint.h"
#include "platform/track/road_points.h"

namespace md {

namespace {
// The component type that knows how to stand a vehicle back on its wheels, and its reset.
constexpr const char* kVehicleType = "Vehicle";
constexpr const char* kVehicleReset = "ResetUpright";
}  // namespace

void KillPlane::describe(TypeBuilder<KillPlane>& t) {
  t.about(
      "Falling off the world: an object with its tag that drops below its height is put back at the last "
      "Checkpoint it passed facing the checkpoint's way (none passed: at the nearest point of the world's "
      "RoadPoints facing along the road, or without them at its start); a vehicle is then stood upright on the "
      "ground below.");
  t.field("height", &KillPlane::height).doc("world height, metres: below it an object has fallen off");
  t.field("tag", &KillPlane::tag).doc("the tag of the objects it watches (the player's vehicle), not empty");
  t.field("start", &KillPlane::start)
      .doc("where an object that passed no checkpoint is put back in a world without RoadPoints; none: not put back");
  t.field("resets", &KillPlane::resets).doc("how many times it has put something back");
  t.validate([](const KillPlane& k) -> std::string {
    if (k.tag.empty()) return "field 'tag' must name the tag of the objects it watches";
    // A NaN height would make the test in onUpdate() false for every object, so nothing would ever
    // be put back; plus infinity would put everything back each frame.
    if (!std::isfinite(k.height)) return "field 'height' must be a finite number";
    return {};
  });
}

void KillPlane::passed(SceneObject& object, const Checkpoint& checkpoint) {
  if (object.tag() != tag) return;
  // The entry is overwritten in place, so driving through A, then B, then A again leaves A: the
  // latest pass counts, not the furthest one along the track.
  for (Passed& p : passed_)
    if (p.object.get() == &object) {
      p.checkpoint = &checkpoint.object();
      return;
    }
  passed_.push_back({ObjectRef(&object), ObjectRef(&checkpoint.object())});
}

// An entry whose checkpoint object is gone counts as no checkpoint passed, and the callers go on
// to their next choice of place.
const Checkpoint* KillPlane::lastPassed(const SceneObject& object) const {
  for (const Passed& p : passed_)
    if (p.object.get() == &object)
      if (SceneObject* cp = p.checkpoint.get()) return cp->get<Checkpoint>();
  return nullptr;
}

void KillPlane::onUpdate() {
  // Objects that are gone are forgotten.
  std::erase_if(passed_, [](const Passed& p) { return !p.object.get(); });
  // The test is strict: at the default height of -20 an object at y = -20 stays, one at -20.1 is
  // put back.
  for (SceneObject* o : world().findAllWithTag(tag))
    if (o->position().y < height) putBack(*o);
}

bool KillPlane::putBackPoint(const SceneObject& object, Vec3& at, float& heading) const {
  Quat facing;
  if (const Checkpoint* cp = lastPassed(object)) {
    at = cp->object().position() + Vec3(0, cp->lift, 0);
    facing = cp->object().rotation();
  } else if (const SceneObject* s = start.get()) {
    at = s->position() + Vec3(0, 1, 0);
    facing = s->rotation();
  } else {
    return false;
  }
  const Vec3 forward = facing * kForward;
  // Heading 0 is +z and 90 is +x: a forward of (1, 0, 0) gives atan2(1, 0) = 1.5708 radians, times
  // 57.29578 = 90 degrees.
  heading = std::atan2(forward.x, forward.z) * 57.29578f;
  return true;
}

void KillPlane::putBack(SceneObject& object) {
  Vec3 at;
  Quat facing;
  if (const Checkpoint* cp = lastPassed(object)) {
    at = cp->object().position() + Vec3(0, cp->lift, 0);
    facing = cp->object().rotation();
  } else if (const RoadPoints* roads = RoadPoints::in(world())) {
    // An open world: back on the road nearest to where it went over, facing along it.
    const Vec3 f = object.rotation() * kForward;
    // The heading the object fell with decides which of the road's two ways it faces afterwards.
    const auto spot = roads->nearest(object.position(), std::atan2(f.x, f.z) * 57.29578f);
    if (!spot) return;
    at = spot->position + Vec3(0, 1, 0);
    facing = euler(0, spot->heading, 0);
  } else if (SceneObject* s = start.get()) {
    at = s->position() + Vec3(0, 1, 0);
    facing = s->rotation();
  } else {
    return;
  }
  // Only the heading is kept: a vehicle comes back level.
  const Vec3 forward = facing * kForward;
  const float heading = std::atan2(forward.x, forward.z) * 57.29578f;
  object.setPosition(at);
  object.setRotation(euler(0, heading, 0));
  if (auto* body = object.get<RigidBody>()) body->setVelocity({0, 0, 0});
  // This comes after the move, because the reset has to start from the new place. The type is
  // looked up by name, so objects without such a component skip it.
  if (Component* vehicle = componentOfTypeNamed(object, kVehicleType)) callOperation(*vehicle, kVehicleReset);
  // The early returns above skip this, so falls with nowhere to go are not counted.
  ++resets;
}

}  // namespace md
