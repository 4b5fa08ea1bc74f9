/*
 * Moves a camera rig around a vehicle, with one placement method per view. onUpdate() shows or
 * hides the camera and smooths speed and field of view; onLateUpdate() runs the placement for
 * cameraMode, and ResetCamera() prepares a view when its mode differs from lastCameraMode. Both
 * need GetTarget() to have found the vehicle's body before they can follow it. Swipes and impacts
 * do not move the rig themselves: OnDrag() and Collision() leave values such as orbitX and
 * collisionPos, which the placements turn into motion. ChangeCamera() likewise just sets
 * cameraMode.
 */
#include "game/camera/swipe_camera.h"

#include <cmath>

#include "platform/core/component_lookup.h"
#include "platform/core/input_state.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/view/vehicle_camera_config.h"

namespace game {

using md::Quat;
using md::Vec3;

namespace {
constexpr float kKmhPerMs = 3.6f;
// Swipe gain per pixel, on top of orbitXSpeed / orbitYSpeed.
constexpr float kSwipeScale = 0.02f;
// How far in front of an occluder's surface the chase view stops, metres.
constexpr float kOcclusionGap = 0.2f;
// Impacts are scaled down by this before they move the pivot.
constexpr float kImpactScale = 30;
// An impact below this reduced speed (m/s) leaves the view alone.
constexpr float kImpactThreshold = 5;
constexpr float kMaxWobble = 10;  // largest wobble phase, radians
// A point at the world origin is a point like any other (a vehicle may stop there); only a
// position that is not a number or infinite is degenerate for the top view's smoothing.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

std::string cameraModeName(CameraMode mode) {
  switch (mode) {
    case CameraMode::TPS: return "TPS";
    case CameraMode::FPS: return "FPS";
    case CameraMode::WHEEL: return "WHEEL";
    case CameraMode::FIXED: return "FIXED";
    case CameraMode::CINEMATIC: return "CINEMATIC";
    case CameraMode::TOP: return "TOP";
  }
  // Reached by a number that names no mode, so 7 gives "mode 7".
  return "mode " + std::to_string(static_cast<int32_t>(mode));
}

namespace {
bool isMode(CameraMode mode) {
  const auto n = static_cast<int32_t>(mode);
  return n >= 0 && n < SwipeCamera::kCycleLength;
}

// Both comparisons are false for a value that is not a number, so such an angle is refused too.
bool isAngle(float fov) { return fov > 0 && fov < 180; }
}  // namespace

void SwipeCamera::describe(md::TypeBuilder<SwipeCamera>& t) {
  t.about("The player camera rig: follows the vehicle in six views, orbits under a swipe, keeps in front of walls, "
          "shakes on impacts.");
  t.field("isRendering", &SwipeCamera::isRendering).doc("the camera is shown and collisions shake it");
  t.field("playerCar", &SwipeCamera::playerCar).doc("the vehicle followed (or given by SetTarget)");
  t.field("thisCam", &SwipeCamera::thisCam)
      .doc("replaced at creation by the first Camera on the rig's object or below it, hidden ones too");
  t.field("pivot", &SwipeCamera::pivot)
      .doc("required: the object between rig and camera (an object below the rig, above the camera)");
  t.field<int32_t>("cameraMode", [](SwipeCamera& c) { return CameraModeNumber(c.cameraMode); })
      .doc("the current mode: 0 TPS, 1 FPS, 2 WHEEL, 3 FIXED, 4 CINEMATIC, 5 TOP");
  t.field<int32_t>("lastCameraMode", [](SwipeCamera& c) { return CameraModeNumber(c.lastCameraMode); })
      .doc("the mode last set up, 0..5; a difference from cameraMode sets the new mode up");
  t.field("useTopCameraMode", &SwipeCamera::useTopCameraMode).doc("the cycle may enter TOP");
  t.field("useHoodCameraMode", &SwipeCamera::useHoodCameraMode).doc("the cycle may enter FPS");
  t.field("useOrbitInTPSCameraMode", &SwipeCamera::useOrbitInTPSCameraMode).doc("swipes orbit the chase view");
  t.field("useOrbitInHoodCameraMode", &SwipeCamera::useOrbitInHoodCameraMode).doc("swipes orbit the hood view");
  t.field("useWheelCameraMode", &SwipeCamera::useWheelCameraMode).doc("the cycle may enter WHEEL");
  t.field("useFixedCameraMode", &SwipeCamera::useFixedCameraMode).doc("the cycle may enter FIXED");
  t.field("useCinematicCameraMode", &SwipeCamera::useCinematicCameraMode).doc("the cycle may enter CINEMATIC");
  t.field("useOrthoForTopCamera", &SwipeCamera::useOrthoForTopCamera).doc("TOP uses an orthographic projection");
  t.field("useOcclusion", &SwipeCamera::useOcclusion).doc("the chase view pulls in front of occluders");
  t.field("occlusionLayerMask", &SwipeCamera::occlusionLayerMask)
      .doc("bits of the physics layers that occlude (-1: all)");
  t.field("useAutoChangeCamera", &SwipeCamera::useAutoChangeCamera).doc("switches to the next mode every 10 s");
  t.field("topCameraAngle", &SwipeCamera::topCameraAngle).doc("Euler angles of the rig in TOP, degrees");
  t.field("maximumZDistanceOffset", &SwipeCamera::maximumZDistanceOffset)
      .doc("look-ahead of TOP at 100 km/h and above, metres");
  t.field("topCameraDistance", &SwipeCamera::topCameraDistance)
      .doc("distance of the camera behind the rig in TOP, metres, not negative");
  t.field("TPSDistance", &SwipeCamera::TPSDistance).doc("chase distance behind the vehicle, metres");
  t.field("TPSHeight", &SwipeCamera::TPSHeight).doc("chase height above the vehicle, metres");
  t.field("TPSHeightDamping", &SwipeCamera::TPSHeightDamping).doc("a tuning value no placement reads");
  t.field("TPSRotationDamping", &SwipeCamera::TPSRotationDamping)
      .doc("rate at which the chase rotation follows, per second");
  t.field("TPSTiltMaximum", &SwipeCamera::TPSTiltMaximum).doc("largest sideways tilt, degrees");
  t.field("TPSTiltMultiplier", &SwipeCamera::TPSTiltMultiplier).doc("scale of the tilt angle");
  t.field("TPSYawAngle", &SwipeCamera::TPSYawAngle).doc("fixed roll added to the chase view, degrees");
  t.field("TPSPitchAngle", &SwipeCamera::TPSPitchAngle).doc("extra downward pitch of the chase view, degrees");
  t.field("TPSMinimumFOV", &SwipeCamera::TPSMinimumFOV).doc("chase field of view at standstill, degrees");
  t.field("TPSMaximumFOV", &SwipeCamera::TPSMaximumFOV)
      .doc("chase field of view at 150 km/h and above, and on entering TPS, degrees");
  t.field("hoodCameraFOV", &SwipeCamera::hoodCameraFOV).doc("field of view in FPS, degrees");
  t.field("wheelCameraFOV", &SwipeCamera::wheelCameraFOV).doc("field of view in WHEEL, degrees");
  t.field("minimumOrtSize", &SwipeCamera::minimumOrtSize).doc("TOP view size at standstill");
  t.field("maximumOrtSize", &SwipeCamera::maximumOrtSize).doc("TOP view size at 100 km/h and above");
  t.field("minOrbitY", &SwipeCamera::minOrbitY).doc("lower limit of the orbit pitch, degrees");
  t.field("maxOrbitY", &SwipeCamera::maxOrbitY).doc("upper limit of the orbit pitch, degrees");
  t.field("orbitXSpeed", &SwipeCamera::orbitXSpeed).doc("swipe gain for yaw");
  t.field("orbitYSpeed", &SwipeCamera::orbitYSpeed).doc("swipe gain for pitch");
  // The lambda picks the overload without arguments; the name alone would be ambiguous, since
  // ChangeCamera() also exists with a mode.
  t.op("ChangeCamera", [](SwipeCamera& c) { c.ChangeCamera(); }).doc("moves to the next available mode of the cycle");
  t.op("RemoveTarget", &SwipeCamera::RemoveTarget)
      .doc("detaches the rig, keeping its pose, and forgets the vehicle followed");
  t.dragOp("OnDrag", &SwipeCamera::OnDrag).doc("swipe orbit: a drag sideways turns, a drag up or down pitches");
  t.validate([](const SwipeCamera& c) -> std::string {
    const md::SceneObject& rig = c.object();
    const md::SceneObject* pivot = c.pivot.get();
    if (!pivot || pivot == &rig || !pivot->isDescendantOf(rig))
      return "field 'pivot' must name an object below the rig '" + rig.path() + "'";
    // This is the same search onCreate() makes, hidden objects included, so the camera checked
    // here is the one the rig will use. It must hang below the pivot because the pivot carries the
    // impact shake and the top view's distance to it.
    const auto* cam = rig.getInChildren<md::Camera>(true);
    if (!cam || &cam->object() == pivot || !cam->object().isDescendantOf(*pivot))
      return "the rig needs a Camera on an object below its pivot '" + pivot->path() + "'";
    if (!isMode(c.cameraMode)) return "field 'cameraMode' must be 0..5 (TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP)";
    if (!isMode(c.lastCameraMode)) return "field 'lastCameraMode' must be 0..5 (TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP)";
    for (const auto& [name, fov] : {std::pair{"TPSMinimumFOV", c.TPSMinimumFOV}, {"TPSMaximumFOV", c.TPSMaximumFOV},
                                   {"hoodCameraFOV", c.hoodCameraFOV}, {"wheelCameraFOV", c.wheelCameraFOV}})
      if (!isAngle(fov)) return std::string("field '") + name + "' must be above 0 and below 180 degrees";
    // The negated comparisons also catch values that are not numbers, which a plain test for "not
    // above 0" would let through.
    if (!(c.minimumOrtSize > 0 && c.maximumOrtSize > 0 && std::isfinite(c.maximumOrtSize)))
      return "fields 'minimumOrtSize' and 'maximumOrtSize' must be above 0";
    if (!(c.TPSDistance >= 0) || !std::isfinite(c.TPSDistance)) return "field 'TPSDistance' must not be negative";
    if (!(c.TPSRotationDamping >= 0)) return "field 'TPSRotationDamping' must not be negative";
    if (!(c.topCameraDistance >= 0)) return "field 'topCameraDistance' must not be negative";
    // Equal limits are accepted and hold the orbit pitch at that one angle.
    if (!(c.minOrbitY <= c.maxOrbitY)) return "field 'minOrbitY' must not be above 'maxOrbitY'";
    return {};
  });
}

// -- engine moments ---------------------------------------------------------------------

void SwipeCamera::onCreate() {
  // Hidden cameras count: the rig shows its camera's object itself.
  thisCam = object().getInChildren<md::Camera>(true);
}

void SwipeCamera::onEnable() {
  auto& spawned = world().event<OnCameraSpawned>();
  if (spawned.handlerCount() > 0) spawned.raise(object());
  auto& collisions = world().event<md::OnPlayerCollision>();
  collisions.unsubscribe(*this);  // one handler per rig, however it was switched
  collisions.subscribe(*this, [this](md::PlayerVehicle& vehicle, const md::Collision& collision) {
    OnPlayerVehicleCollision(vehicle, collision);
  });
  lastFollowerPosition = lastTargetPosition = object().position();
}

void SwipeCamera::onDisable() { world().event<md::OnPlayerCollision>().unsubscribe(*this); }

// A rig that is not rendering returns early, so its smoothed speed, local velocity and field of
// view keep their last values while onLateUpdate() goes on placing it.
void SwipeCamera::onUpdate() {
  md::SceneObject& cam = cameraObject();
  if (!isRendering) {
    if (cam.activeInHierarchy()) cam.setActive(false);
    return;
  }
  if (!cam.activeInHierarchy()) cam.setActive(true);
  // The lookup is repeated on each rendered frame until both references are set. This is also how
  // a vehicle named in the scene file, without a SetTarget() call, gets its body and mounts
  // resolved.
  if (!playerCar || !playerRigid) {
    GetTarget();
    return;
  }
  const float dt = world().time().deltaTime;
  const Vec3 velocity = playerRigid->velocity();
  // Covers a share of 5 * dt of the gap per frame. From standstill with the body at 20 m/s (72
  // km/h) and dt 0.02, the first step gives 7.2 km/h.
  playerSpeed = md::lerp(playerSpeed, glm::length(velocity) * kKmhPerMs, 5 * dt);
  playerVelocity = playerCar->inverseTransformDirection(velocity);
  // The wobble phase falls by 5 per second, so a full phase of 10 lasts about two seconds. The
  // last step may end slightly below zero, where it stays.
  if (index > 0) index = index - 5 * dt;
  thisCam->fieldOfView = md::lerp(thisCam->fieldOfView, targetFieldOfView, 5 * dt);
}

// Places the rig first and compares modes afterwards, so a newly chosen view runs its placement
// once before ResetCamera() sets it up. The placements therefore have to cope with a rig still
// attached as the previous view left it.
void SwipeCamera::onLateUpdate() {
  // A hidden rig keeps following: isRendering is not asked here.
  if (!playerCar || !playerRigid || !playerCar->activeSelf()) return;
  switch (cameraMode) {
    case CameraMode::TPS:
      TPS();
      if (useOrbitInTPSCameraMode) ORBIT();
      break;
    case CameraMode::FPS:
      FPS();
      if (useOrbitInHoodCameraMode) ORBIT();
      break;
    case CameraMode::WHEEL: WHEEL(); break;
    case CameraMode::FIXED: FIXED(); break;
    case CameraMode::CINEMATIC: CINEMATIC(); break;
    case CameraMode::TOP: TOP(); break;
  }
  if (cameraMode != lastCameraMode) ResetCamera();
  // Stored after ResetCamera(), which may have replaced the mode by TPS. Storing the requested
  // mode instead would leave a difference and set the view up again on the next frame.
  lastCameraMode = cameraMode;
  // The timer runs whether or not switching is on, so switching it on late acts at once.
  autoChangeCameraTimer += world().time().deltaTime;
  if (autoChangeCameraTimer > kAutoChangeSeconds && useAutoChangeCamera) {
    autoChangeCameraTimer = 0;
    // This only changes cameraMode; the comparison above sets the new view up on the next late
    // update.
    ChangeCamera();
  }
}

// -- operations -------------------------------------------------------------------------

void SwipeCamera::SetTarget(md::SceneObject* player) {
  playerCar = player;
  GetTarget();
}

void SwipeCamera::RemoveTarget() {
  // In the hood or wheel view the rig is a child of the vehicle, so it is detached with its world
  // pose kept. With both references cleared it then stays put until SetTarget() is called.
  object().setParent(nullptr, true);
  playerCar = nullptr;
  playerRigid = nullptr;
}

// Steps its own counter, not cameraMode, and skips views that are switched off or lack their
// fixture. With the hood view off and a wheel mount present, a count of 0 passes 1 and stops at 2,
// WHEEL. The loop ends at the latest when the count reaches kCycleLength and wraps to TPS, which
// needs no fixture.
void SwipeCamera::ChangeCamera() {
  for (;;) {
    cameraSwitchCount += 1;
    if (cameraSwitchCount >= kCycleLength) {
      cameraSwitchCount = 0;
      cameraMode = CameraMode::TPS;
      return;
    }
    const bool available = (cameraSwitchCount == 1 && useHoodCameraMode && hoodCam) ||
                           (cameraSwitchCount == 2 && useWheelCameraMode && wheelCam) ||
                           (cameraSwitchCount == 3 && useFixedCameraMode && fixedCam) ||
                           (cameraSwitchCount == 4 && useCinematicCameraMode && cinematicCam) ||
                           (cameraSwitchCount == 5 && useTopCameraMode);
    if (available) {
      cameraMode = static_cast<CameraMode>(cameraSwitchCount);
      return;
    }
  }
}

// A request that takes effect on the next late update. The use... switches are not consulted and
// cameraSwitchCount stays as it is, so a later cycle step continues from the old count.
void SwipeCamera::ChangeCamera(CameraMode mode) { cameraMode = mode; }

void SwipeCamera::ToggleCamera(bool state) { isRendering = state; }

void SwipeCamera::OnDrag(const md::DragEvent& pointerData) {
  // Window pixels grow downwards; a drag up (negative y) lowers the pitch angle.
  const float dx = pointerData.delta.x;
  const float dy = -pointerData.delta.y;
  // With orbitXSpeed 10, a drag of 50 pixels adds 50 * 10 * 0.02 = 10 degrees. Neither angle is
  // limited here; ORBIT() clamps the pitch.
  orbitX = orbitX + dx * orbitXSpeed * kSwipeScale;
  orbitY = orbitY - dy * orbitYSpeed * kSwipeScale;
  // Each drag restarts the two-second wait after which ORBIT() drops the swipe angles.
  orbitResetTimer = 0;
}

void SwipeCamera::Collision(const md::Collision& collision) {
  // The chase view is the one placement that moves the pivot by collisionPos and collisionRot, so
  // an impact in another view has nothing to act on.
  if (!isLive() || !isRendering || cameraMode != CameraMode::TPS) return;
  // Without a contact there is no surface to shake away from.
  if (collision.contacts.empty()) return;
  const Vec3 v = collision.relativeVelocity;
  // The first contact stands for the whole impact; further contacts are ignored.
  const Vec3 n = collision.contacts.front().normal;
  const Vec3 up = object().rotation() * md::kUp;
  // Impacts along the rig's up axis (landings) are discounted.
  const Vec3 reduced = v * (1 - std::abs(glm::dot(up, n)));
  const float speed = glm::length(reduced);
  // c is the share of the reduced velocity that points along the normal, 1 for a head-on hit and
  // near 0 for a scrape. The test for zero speed avoids a division by zero.
  const float c = speed > 0 ? std::abs(glm::dot(n, reduced / speed)) : 0.0f;
  // At 12 m/s a head-on hit gives 12 and passes, while a scrape with c at 0.3 gives 3.6 and is
  // ignored.
  if (speed * c < kImpactThreshold) return;
  // Taken into the rig's own axes because the pivot is moved in local coordinates. A reduced
  // velocity of 12 m/s becomes a vector of length 0.4.
  collisionVector = object().inverseTransformDirection(reduced) / kImpactScale;
  // The offset adds to what is left of earlier impacts, whereas the rotation below replaces the
  // earlier one. A vector of length 0.4 pushes the offset by 2.
  collisionPos = collisionPos - collisionVector * 5.0f;
  collisionRot = md::euler(-10 * collisionVector.z, -10 * collisionVector.y, -10 * collisionVector.x);
  // Narrows the view by up to 15 degrees, judged by the full impact velocity. The value holds
  // until the next TPS() computes its own target.
  targetFieldOfView = thisCam->fieldOfView - md::clamp(glm::length(v), 0, 15);
  // An impact that passed the threshold gives at least 5 * 50 = 250, so the clamp sets the phase
  // to 10 whatever the strength.
  index = md::clamp(c * speed * 50, 0, kMaxWobble);
}

// -- the rig's own steps ----------------------------------------------------------------

const md::Settings& SwipeCamera::VehicleSettings() {
  // Looked up on the first call and kept for later ones.
  if (!vehicleSettingsInstance) vehicleSettingsInstance = world().services().settings;
  return *vehicleSettingsInstance;
}

// Resolves what the views need from playerCar and then sets the current view up afresh. Without a
// vehicle it returns at once and leaves the earlier references and the rig untouched.
void SwipeCamera::GetTarget() {
  md::SceneObject* car = playerCar.get();
  if (!car) return;
  // A vehicle without this component keeps the distance and height already in force, which may
  // come from the vehicle followed before.
  if (const auto* config = car->get<md::VehicleCameraConfig>()) {
    TPSDistance = config->chaseDistance;
    TPSHeight = config->chaseHeight;
  }
  playerRigid = car->get<md::RigidBody>();
  // Hood and wheel mounts are searched on the vehicle itself; the fixed and cinematic points below
  // are searched in the whole world.
  hoodCam = md::firstActiveIn<md::HoodViewMount>(*car);
  wheelCam = md::firstActiveIn<md::WheelViewMount>(*car);
  fixedCam = md::firstActive<md::FixedViewPoint>(world());
  cinematicCam = md::firstActive<md::CinematicViewPoint>(world());
  // Has to come last, because canSetUp() judges the mode by the references assigned above.
  ResetCamera();
}

// Tells whether ResetCamera() may dereference what the mode needs. It looks at fixtures alone and
// not at the use... switches, so a view left out of the cycle can still be entered by asking for
// it directly.
bool SwipeCamera::canSetUp(CameraMode mode) const {
  switch (mode) {
    case CameraMode::TPS: return true;
    case CameraMode::FPS: return static_cast<bool>(hoodCam);
    case CameraMode::WHEEL: return static_cast<bool>(wheelCam);
    case CameraMode::FIXED: return static_cast<bool>(fixedCam);
    case CameraMode::CINEMATIC: return static_cast<bool>(cinematicCam);
    case CameraMode::TOP: return static_cast<bool>(playerCar);
  }
  return false;
}

void SwipeCamera::ResetCamera() {
  // A mode asked for directly whose fixture is missing (or a number naming no mode) is
  // set up as the chase view rather than leaving the rig hanging where it was.
  if (!canSetUp(cameraMode)) cameraMode = CameraMode::TPS;
  md::SceneObject& rig = object();
  md::SceneObject& cam = cameraObject();
  md::SceneObject& pivotObject = *pivot;

  // Tracking is stopped for whichever view comes next, and the FIXED case turns it on again.
  // Leaving that view therefore needs no step of its own.
  if (fixedCam) fixedCam->setTracking(false);
  // Tilt, shake and swipe angles are cleared so that nothing from the previous view shows in the
  // new one.
  TPSTiltAngle = 0;
  collisionPos = Vec3(0, 0, 0);
  collisionRot = md::identity();
  cam.setLocalPosition(Vec3(0, 0, 0));
  cam.setLocalRotation(md::identity());
  pivotObject.setLocalPosition(collisionPos);
  pivotObject.setLocalRotation(collisionRot);
  lastFollowerPosition = rig.position();
  lastTargetPosition = targetPosition;
  orbitX = 0;
  orbitY = 0;
  // The other views use a perspective projection. TOP() sets this flag again on each placement
  // according to useOrthoForTopCamera.
  thisCam->orthographic = false;

  // Riding on a fixture: the rig snaps to it (the world pose is not kept).
  auto ride = [&rig](md::SceneObject& mount) {
    rig.setParent(&mount, false);
    rig.setLocalPosition(Vec3(0, 0, 0));
    rig.setLocalRotation(md::identity());
  };
  switch (cameraMode) {
    case CameraMode::TPS:
      // Lets go of the mount of the previous view but keeps the world pose, so the chase starts
      // from where the camera was.
      rig.setParent(nullptr, true);
      targetFieldOfView = TPSMaximumFOV;
      break;
    case CameraMode::FPS:
      ride(hoodCam->object());
      targetFieldOfView = hoodCameraFOV;
      hoodCam->FixJitter();
      break;
    case CameraMode::WHEEL:
      ride(wheelCam->object());
      targetFieldOfView = wheelCameraFOV;
      break;
    case CameraMode::FIXED:
      ride(fixedCam->object());
      targetFieldOfView = 60;
      fixedCam->setTracking(true);
      break;
    case CameraMode::CINEMATIC:
      // The rig rides on the pivot of the cinematic point, not on the point's own object. The
      // value of 30 is a start; CINEMATIC() replaces it with the point's own on each placement.
      ride(*cinematicCam->pivot);
      targetFieldOfView = 30;
      break;
    case CameraMode::TOP: {
      rig.setParent(nullptr, true);
      targetFieldOfView = minimumOrtSize;
      pivotObject.setLocalPosition(Vec3(0, 0, 0));
      pivotObject.setLocalRotation(md::identity());
      const md::SceneObject& car = *playerCar;
      targetPosition = car.position() + (car.rotation() * md::kForward) * distanceOffset;
      // Rig and both remembered positions start at the vehicle, so SmoothApproach() has no
      // distance left over from the previous view to travel.
      rig.setPosition(car.position());
      lastFollowerPosition = car.position();
      lastTargetPosition = targetPosition;
      break;
    }
  }
}

// Pulls the rig in front of whatever lies between the vehicle and its current position, so the rig
// must already be placed. Only the position changes; the rotation set before stays. Without a
// physics world nothing happens.
void SwipeCamera::OccludeRay(const Vec3& targetFollow) {
  const auto* physics = md::PhysicsWorld::in(world());
  if (!physics) return;
  const md::SceneObject* car = playerCar.get();
  md::PhysicsWorld::CastFilter filter;
  // Triggers have no visible surface, and the vehicle's own colliders lie at the start of the
  // line; either would pull the view in for no reason.
  filter.skip = [car](const md::Collider& collider, bool isTrigger) {
    return isTrigger || (car && collider.object().isDescendantOf(*car));
  };
  // A vehicle's root may sit at or under the road's surface: the line leaves that surface
  // from behind, and a surface seen from behind hides nothing.
  filter.frontFacesOnly = true;
  const auto hit =
      physics->lineCast(targetFollow, object().position(), static_cast<uint32_t>(occlusionLayerMask), filter);
  // The gap is measured along the surface normal, so the camera ends up beside the surface and not
  // inside it.
  if (hit) object().setPosition(hit->point + hit->normal * kOcclusionGap);
}

// Follows a moving target with exponential decay, independent of the frame rate for a target at
// rest. Then v is zero and the distance shrinks by exp(-t): 10 m away with delta 5 and dt 0.02, t
// is about 0.1 and about 9.05 m remain. For a moving target, v adds the lag that belongs to its
// motion.
Vec3 SwipeCamera::SmoothApproach(const Vec3& pastPosition, const Vec3& pastTargetPosition, const Vec3& targetPosition,
                                 float delta) const {
  const Vec3 here = object().position();
  // While paused, or with a zero rate or an unusable position, the rig stays where it is.
  if (world().time().timeScale == 0 || !std::isfinite(delta) || delta == 0 || !finite(pastPosition) ||
      !finite(pastTargetPosition) || !finite(targetPosition))
    return here;
  // The small addition keeps the division below away from zero when the frame time is zero.
  const float t = world().time().deltaTime * delta + 0.00001f;
  const Vec3 v = (targetPosition - pastTargetPosition) / t;
  const Vec3 f = pastPosition - pastTargetPosition + v;
  const Vec3 r = targetPosition - v + f * std::exp(-t);
  return finite(r) ? r : here;
}

void SwipeCamera::OnPlayerVehicleCollision(md::PlayerVehicle& /*vehicle*/, const md::Collision& collision) {
  Collision(collision);
}

// -- the placements ---------------------------------------------------------------------

float SwipeCamera::vehicleSpeed() const { return glm::length(playerRigid->velocity()) * kKmhPerMs; }

md::SceneObject& SwipeCamera::cameraObject() const { return thisCam->object(); }

void SwipeCamera::TPS() {
  md::SceneObject& rig = object();
  md::SceneObject& cam = cameraObject();
  md::SceneObject& pivotObject = *pivot;
  const md::Time& time = world().time();
  const float dt = time.deltaTime;
  const Vec3 P = playerCar->position();
  const Quat R = playerCar->rotation();
  // Shortens distance and height with speed: 1 at standstill, 0.875 at 50 km/h, 0.75 at 100. It
  // uses the unsmoothed speed, unlike the field of view further down.
  const float k = md::lerp(1, 0.75f, vehicleSpeed() / 100);

  // A direction other than 1 turns the view half way round, to the front of the vehicle.
  const float b = direction == 1 ? 0.0f : 180.0f;
  const float o = useOrbitInTPSCameraMode ? orbitX : 0.0f;
  const float p = useOrbitInTPSCameraMode ? orbitY : 0.0f;
  // Yaw is applied before pitch, so a vertical swipe tilts about the already turned sideways axis.
  wantedRotation = R * md::axisAngle(b + o, md::kUp) * md::axisAngle(p, md::kRight);
  if (world().input().held("B")) wantedRotation = wantedRotation * md::axisAngle(180, md::kUp);
  // During the first second of game time the rotation is taken over directly, so the view does not
  // swing in from its initial value.
  if (time.gameTime > 1)
    currentRotation = md::lerp(currentRotation, wantedRotation, TPSRotationDamping * dt);
  else
    currentRotation = wantedRotation;

  const float vx = playerVelocity.x;
  // The clamp supplies the direction and abs(vx) / 50 the amount. At 10 m/s sideways with a
  // maximum of 15 and a multiplier of 1, the result is -15 * 0.2 = -3 degrees.
  TPSTiltAngle = md::lerp(0, TPSTiltMaximum * md::clamp(-vx, -1, 1), std::abs(vx) / 50) * TPSTiltMultiplier;

  targetPosition = P - (currentRotation * md::kForward) * (TPSDistance * k) + md::kUp * (TPSHeight * k);
  rig.setPosition(targetPosition);
  cam.setLocalPosition(md::lerp(cam.localPosition(), Vec3(TPSTiltAngle / 10, 0, 0), 3 * dt));

  // Turned towards the vehicle only to read the heading. Pitch comes from the smoothed rotation
  // and roll from the tilt, so the final rotation is composed anew below.
  rig.lookAt(P);
  const float pitch = md::eulerAngles(currentRotation).x + TPSPitchAngle * k;
  const float heading = rig.eulerAngles().y;
  const float roll = TPSYawAngle - md::clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum);
  rig.setRotation(md::euler(pitch, heading, roll));

  // Remembered before OccludeRay() may move the rig, so these hold the unobstructed chase
  // position.
  lastFollowerPosition = rig.position();
  lastTargetPosition = targetPosition;

  // The offset keeps decaying while paused; the rotation does not.
  collisionPos = md::lerp(collisionPos, Vec3(0, 0, 0), 5 * time.unscaledDeltaTime);
  if (dt != 0) collisionRot = md::lerp(collisionRot, md::identity(), 5 * dt);
  // The pivot chases an offset that is itself fading, so an impact eases in and out instead of
  // jumping.
  pivotObject.setLocalPosition(md::lerp(pivotObject.localPosition(), collisionPos, 10 * dt));
  pivotObject.setLocalRotation(md::lerp(pivotObject.localRotation(), collisionRot, 10 * dt));

  // At rest the cosine is 1 and adds 5 degrees: with limits 40 and 60 and a speed of 75 km/h, 50 +
  // 5 = 55. After an impact the falling phase swings this addition between -5 and 5.
  targetFieldOfView = md::lerp(TPSMinimumFOV, TPSMaximumFOV, std::abs(playerSpeed) / 150) + 5 * std::cos(index);

  // Runs last because it tests the line to the finished position.
  if (useOcclusion) OccludeRay(P);
}

// Runs after the placement, so the clamped pitch and orbitRotation take effect on the next frame.
// FPS() reads orbitRotation, while TPS() uses the two angles directly.
void SwipeCamera::ORBIT() {
  const float dt = world().time().deltaTime;
  orbitY = md::clamp(orbitY, minOrbitY, maxOrbitY);
  orbitRotation = md::euler(orbitY, orbitX, 0);
  // The wait counts only above 10 km/h with more than one degree of yaw, so a pitch swipe alone
  // does not start it. After two seconds without a drag both angles return to zero.
  if (playerSpeed > 10 && std::abs(orbitX) > 1) orbitResetTimer += dt;
  if (playerSpeed > 10 && orbitResetTimer >= 2) {
    orbitX = 0;
    orbitY = 0;
    orbitResetTimer = 0;
  }
}

void SwipeCamera::FPS() {
  const float dt = world().time().deltaTime;
  md::SceneObject& rig = object();
  md::SceneObject& cam = cameraObject();
  // Only the rotation is eased here; the position comes from the hood mount the rig is attached
  // to.
  rig.setRotation(md::lerp(rig.rotation(), playerCar->rotation() * orbitRotation, 5 * dt));
  // One degree of yaw per m/s of sideways speed, so the view turns into a slide by at most 25
  // degrees.
  const float slide = md::clamp(playerVelocity.x, -25, 25);
  cam.setLocalRotation(md::lerp(cam.localRotation(), md::euler(0, slide, 0), 3 * dt));
}

void SwipeCamera::WHEEL() {
  // The rig rides on the wheel mount with the field of view set on entry.
}

void SwipeCamera::FIXED() {
  if (!fixedCam) return;
  md::SceneObject& point = fixedCam->object();
  // Detached with its world pose kept, so a moving parent no longer carries the viewpoint along.
  // Later frames find no parent and skip this.
  if (point.parent()) point.setParent(nullptr, true);
}

void SwipeCamera::CINEMATIC() {
  if (!cinematicCam) return;
  md::SceneObject& point = cinematicCam->object();
  if (point.parent()) point.setParent(nullptr, true);
  targetFieldOfView = cinematicCam->targetFieldOfView;
}

void SwipeCamera::TOP() {
  if (!playerCar || !playerRigid) return;
  md::SceneObject& rig = object();
  const Vec3 P = playerCar->position();
  const Quat R = playerCar->rotation();
  // Uses the look-ahead computed on the previous frame, since distanceOffset is updated further
  // down.
  targetPosition = P + (R * md::kForward) * distanceOffset;
  thisCam->orthographic = useOrthoForTopCamera;
  const float speed = std::abs(playerSpeed);
  distanceOffset = md::lerp(0, maximumZDistanceOffset, speed / 100);
  // With sizes 20 and 40, a speed of 50 km/h gives 30. The same number serves as field of view and
  // as orthographic size, so either projection widens with speed.
  const float size = md::lerp(minimumOrtSize, maximumOrtSize, speed / 100);
  targetFieldOfView = size;
  thisCam->orthographicSize = size;
  // The floor of 0.1 keeps the rig closing in on a standing vehicle; a rate of 0 would make
  // SmoothApproach() leave it in place. At 60 km/h the rate is 30.
  const float rate = std::max(0.1f, speed * 0.5f);
  // Reads both remembered positions of the last frame, so they may be overwritten only afterwards.
  rig.setPosition(SmoothApproach(lastFollowerPosition, lastTargetPosition, targetPosition, rate));
  rig.setRotation(md::euler(topCameraAngle));
  lastFollowerPosition = rig.position();
  lastTargetPosition = targetPosition;
  // The camera hangs on the pivot, so moving the pivot back along the rig's own axis sets the
  // distance while topCameraAngle decides the direction.
  pivot->setLocalPosition(Vec3(0, 0, -topCameraDistance));
}

}  // namespace game
