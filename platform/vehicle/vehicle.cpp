#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigid_body.h"
#include "platform/track/kill_plane.h"
#include "platform/track/road_points.h"
#include "platform/vehicle/vehicle_ray.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace md {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
// Below this speed (m/s) the brake pedal reverses and the accelerator pulls away from
// rolling backwards, instead of braking.
constexpr float kShiftSpeed = 1.0f;
// A vehicle left alone slower than this (m/s) is held by half its brakes, so it stands on
// a slope and does not creep.
constexpr float kParkSpeed = 0.5f;
constexpr float kParkBrakeShare = 0.5f;
// Reversing has this share of the engine's force.
constexpr float kReverseShare = 0.6f;
// A wheel's spring may carry this many times the whole vehicle's weight (landing a jump).
constexpr float kMaxWheelLoad = 4.0f;
// ResetUpright looks for ground from this high above the vehicle, this far down, and
// puts the wheels this far above it.
constexpr float kResetProbeUp = 3.0f;
constexpr float kResetProbeDown = 30.0f;
constexpr float kResetClearance = 0.05f;
// Reset while falling faster than this (m/s) with no wheel on the ground puts the vehicle
// on the road rather than where it is.
constexpr float kFallingSpeed = 3.0f;
// Speeds no drive can reach: along the ground this share over the top speed (a long slope
// downhill), upwards this many m/s (far more than the steepest ramp launches at 200 km/h),
// and a spin of this many radians a second. Anything beyond is a fault of contact
// resolution, and is cut back rather than thrown into the world.
constexpr float kTopSpeedShare = 1.5f;
constexpr float kMinSpeedCap = 30.0f;
constexpr float kMaxRiseSpeed = 15.0f;
constexpr float kMaxSpin = 12.0f;
// A vehicle reset where it is, with another vehicle this close (metres, on the ground),
// steps aside by this much until it is clear.
constexpr float kVehicleClearance = 5.0f;

// Engine force at `fraction` of the top speed: all of it from standstill, none at the top.
float falloff(float fraction) {
  if (fraction <= 0) return 1;
  return std::max(0.0f, 1.0f - fraction * fraction);
}

struct Pose {
  Vec3 position{0, 0, 0};
  Quat rotation = identity();
};

Pose compose(const Pose& outer, const Pose& inner) {
  return {outer.position + outer.rotation * inner.position, outer.rotation * inner.rotation};
}

Pose inverse(const Pose& p) {
  const Quat inv = glm::inverse(p.rotation);
  return {inv * -p.position, inv};
}

// The pose of `o` in the frame of its ancestor `root`, from local poses.
Pose poseIn(const SceneObject& o, const SceneObject& root) {
  Pose pose;
  for (const SceneObject* p = &o; p && p != &root; p = p->parent())
    pose = compose({p->localPosition(), p->localRotation()}, pose);
  return pose;
}

void collectWheels(const SceneObject& o, std::vector<VehicleWheel*>& out) {
  for (const SceneObject* child : o.children()) {
    for (const auto& c : child->components())
      if (auto* w = dynamic_cast<VehicleWheel*>(c.get())) out.push_back(w);
    collectWheels(*child, out);
  }
}

// The first kill plane of a world (a level's track), or null.
const KillPlane* trackOf(World& world) {
  const TypeInfo* type = world.registry().find(typeid(KillPlane));
  if (!type) return nullptr;
  for (Component* c : world.componentsOf(*type))
    if (c->isLive()) return static_cast<const KillPlane*>(c);
  return nullptr;
}

}  // namespace

/// The Bullet side of a built vehicle.
struct Vehicle::Rig {
  btRigidBody* chassis = nullptr;
  OwnBodies own;  // what the rays see past
  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<ComponentRef<VehicleWheel>> wheels;
  std::vector<Pose> parentPoses;  // each wheel's parent in the vehicle's frame, as built
  std::vector<btScalar> lockedRotation;  // per step: the wheels' roll before Bullet's update
  int driven = 0;
  int handbraked = 0;
};

void Vehicle::describe(TypeBuilder<Vehicle>& t) {
  t.about("A drivable vehicle on its object's RigidBody (100 to 50000 kg, not kinematic) with at least four "
          "VehicleWheel objects below it, one driven and one steered (docs/vehicles.md).");
  t.field("engineForce", &Vehicle::engineForce)
      .doc("newtons at the driven wheels from standstill")
      .range(500, 100000);
  t.field("topSpeed", &Vehicle::topSpeed)
      .doc("km/h at which the engine's force has fallen to nothing")
      .range(10, 400);
  t.field("reverseSpeed", &Vehicle::reverseSpeed).doc("km/h, top speed backwards").range(1, 100);
  t.field("brakeForce", &Vehicle::brakeForce).doc("newtons of full braking over all wheels").range(0, 200000);
  t.field("handbrakeForce", &Vehicle::handbrakeForce)
      .doc("newtons of the handbrake over its wheels")
      .range(0, 200000);
  t.field("handbrakeGrip", &Vehicle::handbrakeGrip)
      .doc("share of grip the handbrake wheels keep while it is on")
      .range(0.05, 1);
  t.field("maxSteerAngle", &Vehicle::maxSteerAngle)
      .doc("degrees of full steering at standstill")
      .range(1, 60);
  t.field("highSpeedSteerAngle", &Vehicle::highSpeedSteerAngle)
      .doc("degrees of full steering at top speed, 0 to maxSteerAngle (it narrows in between)");
  t.field("steerSpeed", &Vehicle::steerSpeed)
      .doc("degrees per second the wheels turn towards the asked angle")
      .range(1, 2000);
  t.field("drag", &Vehicle::drag).doc("air drag, newtons per (metre per second) squared").range(0, 20);
  t.field("rollingResistance", &Vehicle::rollingResistance)
      .doc("newtons that slow a coasting vehicle")
      .range(0, 20000);
  t.field("engineBraking", &Vehicle::engineBraking)
      .doc("newtons at the driven wheels that slow it with both pedals released")
      .range(0, 50000);
  t.op("ResetUpright", &Vehicle::ResetUpright)
      .doc("puts the vehicle back on its wheels, standing still: where it is, heading kept; falling or off the road, at "
           "the nearest road point facing along it; never on or in another vehicle");
  t.validate([](const Vehicle& v) -> std::string {
    // The fixed ranges are checked before this (TypeBuilder::range); this one moves.
    if (std::string problem = inRange("highSpeedSteerAngle", v.highSpeedSteerAngle, 0, v.maxSteerAngle);
        !problem.empty())
      return problem;
    const RigidBody* body = v.object().get<RigidBody>();
    if (!body) return "needs a RigidBody on its own object";
    if (body->isKinematic) return "its RigidBody must not be kinematic";
    if (std::string mass = inRange("mass", body->mass, 100, 50000); !mass.empty()) return "RigidBody " + mass;
    std::vector<VehicleWheel*> wheels;
    collectWheels(v.object(), wheels);
    if (wheels.size() < 4)
      return "needs at least 4 VehicleWheel objects below it, found " + std::to_string(wheels.size());
    if (std::none_of(wheels.begin(), wheels.end(), [](const VehicleWheel* w) { return w->drive; }))
      return "needs at least one wheel with 'drive' on";
    if (std::none_of(wheels.begin(), wheels.end(), [](const VehicleWheel* w) { return w->steer; }))
      return "needs at least one wheel with 'steer' on";
    return {};
  });
}

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::setControls(const DriveControls& c) {
  controls_.throttle = clamp(std::isfinite(c.throttle) ? c.throttle : 0, 0, 1);
  controls_.brake = clamp(std::isfinite(c.brake) ? c.brake : 0, 0, 1);
  controls_.steer = clamp(std::isfinite(c.steer) ? c.steer : 0, -1, 1);
  controls_.handbrake = c.handbrake;
}

RigidBody* Vehicle::body() const { return object().get<RigidBody>(); }

float Vehicle::forwardSpeed() const {
  const RigidBody* b = body();
  if (!b) return 0;
  return glm::dot(b->velocity(), object().rotation() * kForward);
}

float Vehicle::steerLimit() const {
  return lerp(maxSteerAngle, highSpeedSteerAngle, std::abs(forwardSpeed()) * kKmh / topSpeed);
}

std::vector<VehicleWheel*> Vehicle::wheels() const {
  std::vector<VehicleWheel*> out;
  if (rig_)
    for (const auto& w : rig_->wheels)
      if (w) out.push_back(w.get());
  return out;
}

int Vehicle::wheelsOnGround() const {
  int n = 0;
  for (VehicleWheel* w : wheels()) n += w->onGround() ? 1 : 0;
  return n;
}

void Vehicle::onEnable() {
  physics_ = PhysicsWorld::in(world());
  if (physics_) physics_->addAction(*this);
}

void Vehicle::onDisable() {
  if (physics_ && physics_ == PhysicsWorld::in(world())) physics_->removeAction(*this);
  physics_ = nullptr;
  rig_.reset();
}

bool Vehicle::ensureRig() {
  RigidBody* rb = body();
  btRigidBody* chassis = rb && physics_ ? physics_->bulletBody(*rb) : nullptr;
  if (!chassis) {
    rig_.reset();
    return false;
  }
  if (rig_ && rig_->chassis == chassis &&
      std::all_of(rig_->wheels.begin(), rig_->wheels.end(), [](const auto& w) { return static_cast<bool>(w); }))
    return true;

  // (Re)built when the body joins the physics anew or a wheel went away.
  auto rig = std::make_unique<Rig>();
  rig->chassis = chassis;
  rig->raycaster = std::make_unique<VehicleRaycaster>(*physics_, rig->own);
  btRaycastVehicle::btVehicleTuning tuning;
  rig->vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, rig->raycaster.get());
  rig->vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
  chassis->setActivationState(DISABLE_DEACTIVATION);
  const float mass = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : rb->mass;

  std::vector<VehicleWheel*> found;
  collectWheels(object(), found);
  for (VehicleWheel* w : found) {
    const Pose parent = w->object().parent() ? poseIn(*w->object().parent(), object()) : Pose{};
    const Vec3 mount = parent.position + parent.rotation * w->mountPosition();
    // Bullet's wheel frame: the spring points down, the axle along -x, so forward is +z
    // and a positive steering value turns towards +x (right).
    btWheelInfo& info = rig->vehicle->addWheel(toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               w->suspensionRestLength, w->radius, tuning, w->steer);
    info.m_suspensionStiffness = w->suspensionStiffness;
    info.m_wheelsDampingCompression = w->suspensionDamping;
    info.m_wheelsDampingRelaxation = w->suspensionDamping;
    info.m_frictionSlip = w->friction;
    info.m_rollInfluence = w->rollInfluence;
    info.m_maxSuspensionTravelCm = w->suspensionTravel * 100;
    info.m_maxSuspensionForce = kMaxWheelLoad * mass * -PhysicsWorld::kGravity.y;
    rig->wheels.emplace_back(w);
    rig->parentPoses.push_back(parent);
    rig->driven += w->drive ? 1 : 0;
    rig->handbraked += w->handbrake ? 1 : 0;
  }
  rig->vehicle->resetSuspension();
  rig_ = std::move(rig);
  return true;
}

void Vehicle::stepAction(float dt) {
  if (!ensureRig() || rig_->wheels.empty()) return;
  rig_->own.of(*physics_, object());
  applyControls(dt);
  // Bullet rolls every wheel with the ground; a wheel the handbrake holds stays locked.
  const int n = rig_->vehicle->getNumWheels();
  std::vector<btScalar>& locked = rig_->lockedRotation;
  locked.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) locked[static_cast<std::size_t>(i)] = rig_->vehicle->getWheelInfo(i).m_rotation;
  gatherWheelRays();
  rig_->vehicle->updateVehicle(dt);
  rig_->raycaster->release();
  capSpeeds();
  for (int i = 0; i < n; ++i) {
    if (!controls_.handbrake || !rig_->wheels[static_cast<std::size_t>(i)]->handbrake) continue;
    btWheelInfo& info = rig_->vehicle->getWheelInfo(i);
    info.m_rotation = locked[static_cast<std::size_t>(i)];
    info.m_deltaRotation = 0;
  }
  writeWheelPoses();
}

void Vehicle::gatherWheelRays() {
  // The wheel rays as Bullet will cast them this step (from each wheel's mount along its
  // spring, rest length plus radius), bounded together with a margin: one look at the world
  // for the four of them. A ray that falls outside the bounds walks the world on its own.
  constexpr btScalar kMargin = 0.05f;
  const btTransform& chassis = rig_->vehicle->getChassisWorldTransform();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < rig_->vehicle->getNumWheels(); ++i) {
    const btWheelInfo& w = rig_->vehicle->getWheelInfo(i);
    const btVector3 from = chassis * w.m_chassisConnectionPointCS;
    const btVector3 to = from + chassis.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  const btVector3 margin(kMargin, kMargin, kMargin);
  rig_->raycaster->gather(lo - margin, hi + margin);
}

void Vehicle::applyControls(float dt) {
  Rig& r = *rig_;
  btRigidBody& chassis = *r.chassis;
  const btVector3 forward = chassis.getWorldTransform().getBasis().getColumn(2);
  const btVector3 velocity = chassis.getLinearVelocity();
  const float v = velocity.dot(forward);
  const float top = topSpeed / kKmh;
  const float back = reverseSpeed / kKmh;

  // Brake first, then reverse (or pull away from rolling backwards): one pedal per direction.
  float engine = 0;
  float braking = 0;  // share of the full brake force
  const float thr = controls_.throttle, brk = controls_.brake;
  if (thr > 0 && brk > 0) {
    braking = brk;
  } else if (thr > 0) {
    if (v < -kShiftSpeed)
      braking = thr;
    else
      engine = thr * engineForce * falloff(v / top);
  } else if (brk > 0) {
    if (v > kShiftSpeed)
      braking = brk;
    else
      engine = -brk * engineForce * kReverseShare * falloff(-v / back);
  }
  const bool idle = thr == 0 && brk == 0;

  // Steering eases towards the asked angle and narrows with speed.
  const float target = controls_.steer * lerp(maxSteerAngle, highSpeedSteerAngle, std::abs(v) / top);
  const float turn = steerSpeed * dt;
  steerAngle_ += clamp(target - steerAngle_, -turn, turn);

  const int n = static_cast<int>(r.wheels.size());
  for (int i = 0; i < n; ++i) {
    VehicleWheel& w = *r.wheels[static_cast<std::size_t>(i)];
    btWheelInfo& info = r.vehicle->getWheelInfo(i);
    const bool held = controls_.handbrake && w.handbrake;
    const float force = w.drive && !held && r.driven > 0 ? engine / static_cast<float>(r.driven) : 0;
    float brakeN = braking * brakeForce / static_cast<float>(n);
    if (held) brakeN = std::max(brakeN, handbrakeForce / static_cast<float>(r.handbraked));
    if (idle && force == 0) {
      // Coasting: the tyres roll against their resistance and the engine, still in gear,
      // holds back the driven wheels.
      float hold = rollingResistance / static_cast<float>(n);
      if (w.drive && r.driven > 0) hold += engineBraking / static_cast<float>(r.driven);
      if (std::abs(v) < kParkSpeed) hold = kParkBrakeShare * brakeForce / static_cast<float>(n);
      brakeN = std::max(brakeN, hold);
    }
    r.vehicle->applyEngineForce(force, i);
    w.engineForce_ = force;
    // Bullet's brake is the largest impulse a wheel's rolling friction may take in a step.
    r.vehicle->setBrake(brakeN * dt, i);
    info.m_frictionSlip = w.friction * (held ? handbrakeGrip : 1.0f);
    if (w.steer) {
      // Steered wheels behind the centre turn the other way.
      const float sign = info.m_chassisConnectionPointCS.z() >= 0 ? 1.0f : -1.0f;
      r.vehicle->setSteeringValue(sign * steerAngle_ / kDegrees, i);
    }
  }

  if (drag > 0) chassis.applyCentralImpulse(-velocity * velocity.length() * drag * dt);
}

void Vehicle::writeWheelPoses() {
  Rig& r = *rig_;
  for (int i = 0; i < static_cast<int>(r.wheels.size()); ++i) {
    VehicleWheel& w = *r.wheels[static_cast<std::size_t>(i)];
    btWheelInfo& info = r.vehicle->getWheelInfo(i);
    info.m_rotation = std::fmod(info.m_rotation, 2 * kPi);  // keeps its precision on long drives
    w.onGround_ = info.m_raycastInfo.m_isInContact;
    const Pose& parent = r.parentPoses[static_cast<std::size_t>(i)];
    // In the vehicle's frame: down the spring by its length, turned by the steering about
    // up, rolled about the axle, the model keeping the rotation it was built with.
    Pose wheel;
    wheel.position = fromBt(info.m_chassisConnectionPointCS) - kUp * static_cast<float>(info.m_raycastInfo.m_suspensionLength);
    wheel.rotation = axisAngle(static_cast<float>(info.m_steering) * kDegrees, kUp) *
                     axisAngle(static_cast<float>(info.m_rotation) * kDegrees, kRight) * parent.rotation *
                     w.mountRotation();
    const Pose local = compose(inverse(parent), wheel);
    w.object().setLocalPosition(local.position);
    w.object().setLocalRotation(local.rotation);
  }
}

void Vehicle::capSpeeds() {
  btRigidBody& chassis = *rig_->chassis;
  btVector3 v = chassis.getLinearVelocity();
  const float cap = std::max(kMinSpeedCap, kTopSpeedShare * topSpeed / kKmh);
  const btVector3 flat(v.x(), 0, v.z());
  const btScalar along = flat.length();
  bool cut = false;
  if (along > cap) {
    v = flat * (cap / along) + btVector3(0, v.y(), 0);
    cut = true;
  }
  if (v.y() > kMaxRiseSpeed) {
    v.setY(kMaxRiseSpeed);
    cut = true;
  }
  if (cut) chassis.setLinearVelocity(v);
  const btVector3 w = chassis.getAngularVelocity();
  if (w.length() > kMaxSpin) chassis.setAngularVelocity(w * (kMaxSpin / w.length()));
}

std::vector<Vec3> Vehicle::otherVehicles() const {
  std::vector<Vec3> out;
  const TypeInfo* type = world().registry().find(typeid(Vehicle));
  if (!type) return out;
  for (Component* c : world().componentsOf(*type))
    if (c != this && c->isLive() && c->object().activeInHierarchy()) out.push_back(c->object().position());
  return out;
}

void Vehicle::ResetUpright() {
  SceneObject& o = object();
  const Quat r = o.rotation();
  // The heading kept is where the nose points, or, standing on its nose or tail, where the
  // roof faces.
  Vec3 heading = r * kForward;
  heading.y = 0;
  if (glm::length(heading) < 1e-3f) {
    heading = (r * kForward).y > 0 ? -(r * kUp) : r * kUp;
    heading.y = 0;
  }
  float yaw = glm::length(heading) < 1e-3f ? 0.0f : std::atan2(heading.x, heading.z) * kDegrees;
  Vec3 position = o.position();
  const RigidBody* b = body();
  const bool falling = b && b->velocity().y < -kFallingSpeed && wheelsOnGround() == 0;

  if (physics_) ensureRig();
  float height = 0;
  if (rig_) {
    rig_->own.of(*physics_, o, true);
    for (int i = 0; i < rig_->vehicle->getNumWheels(); ++i) {
      const btWheelInfo& info = rig_->vehicle->getWheelInfo(i);
      height = std::max(height, static_cast<float>(info.getSuspensionRestLength() + info.m_wheelsRadius -
                                                   info.m_chassisConnectionPointCS.y()));
    }
  }
  // Only standing scenery is ground: another vehicle below is not stood on.
  auto groundBelow = [&](const Vec3& at, float& y) {
    VehicleRayHit hit;
    if (!rig_ || !castVehicleRay(*physics_, rig_->own.bodies(), rig_->own.layers(), toBt(at + kUp * kResetProbeUp),
                                 toBt(at - kUp * kResetProbeDown), hit, RayMeets::Standing))
      return false;
    y = static_cast<float>(hit.point.y());
    return true;
  };
  const std::vector<Vec3> others = otherVehicles();
  auto clear = [&](const Vec3& at) {
    return std::none_of(others.begin(), others.end(), [&](const Vec3& p) {
      return std::hypot(p.x - at.x, p.z - at.z) < kVehicleClearance;
    });
  };

  float groundY = 0;
  const bool onGround = groundBelow(position, groundY);
  const RoadPoints* roads = RoadPoints::in(world());
  const bool offRoad = roads && roads->distanceTo(position) > roads->reach;
  if (roads && (falling || !onGround || offRoad || !clear(position))) {
    // Back on the nearest stretch of road that no other vehicle stands on, facing along it.
    if (const auto spot = roads->nearest(position, yaw, others)) {
      position = spot->position;
      yaw = spot->heading;
    }
  } else if (const KillPlane* track = trackOf(world()); track && (falling || !onGround)) {
    // Over the void of a level: back at the last checkpoint, as a fall would put it.
    Vec3 at;
    float heading = 0;
    if (track->putBackPoint(o, at, heading)) {
      position = at;
      yaw = heading;
    }
  } else if (!clear(position)) {
    // Aside from the vehicle it would land in, across its heading, first right then left.
    const Vec3 right(std::cos(yaw / kDegrees), 0, -std::sin(yaw / kDegrees));
    for (int step = 1; step <= 6 && !clear(position); ++step) {
      const float aside = kVehicleClearance * static_cast<float>((step + 1) / 2) * (step % 2 ? 1.0f : -1.0f);
      const Vec3 to = o.position() + right * aside;
      float y = 0;
      if (groundBelow(to, y)) position = to;
    }
  }
  if (groundBelow(position, groundY)) position.y = groundY + height + kResetClearance;

  if (rig_) {
    rig_->chassis->setLinearVelocity(btVector3(0, 0, 0));
    rig_->chassis->setAngularVelocity(btVector3(0, 0, 0));
    rig_->chassis->clearForces();
    rig_->vehicle->resetSuspension();
  }
  o.setPosition(position);
  o.setRotation(axisAngle(yaw, kUp));
  if (RigidBody* rb = body()) rb->setVelocity({0, 0, 0});
  steerAngle_ = 0;
}

}  // namespace md
