#include "platform/vehicle/vehicle_ai.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ray.h"

namespace md {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kDegrees = 57.2957795f;
// Sight lines run this high above the objects' origins (over kerbs, under bridges).
constexpr float kEye = 1.0f;
// Walls are looked for at bumper height, straight ahead and this many degrees either side.
constexpr float kBumper = 0.6f;
constexpr float kWhiskerAngle = 25;
// How far ahead walls are looked for: this much, plus this many seconds of driving.
constexpr float kLookBase = 4;
constexpr float kLookPerSpeed = 0.8f;
// A surface steeper than this (normal's up part below it) is a wall, not a slope.
constexpr float kWallNormalUp = 0.7f;
// Closing speed kept when reaching the target, so that it touches instead of stopping short.
constexpr float kRamSpeed = 3;
// Origin-to-origin distance at which two cars touch, roughly.
constexpr float kContactGap = 3;
// A target further round than this, and closer, is reached by reversing round to it.
constexpr float kReverseTurnAngle = 110;
constexpr float kReverseTurnDistance = 12;
// Moving slower than this (m/s) while it would like to go faster than kWantsToMove counts
// towards being stuck.
constexpr float kStuckSpeed = 1.0f;
// A target that stands this close (origin to origin, metres) is held: the pursuer stays up
// against it instead of counting itself stuck and backing off.
constexpr float kHoldDistance = 6.0f;
constexpr float kWantsToMove = 2.0f;
constexpr float kShiftSpeed = 1.0f;
// Wall whiskers are cast every physics step within this distance of the target (metres),
// every second step within the next, and every fourth beyond it: a car far from the player it
// chases changes little between steps. A car driving a path casts them every step.
constexpr float kWhiskersEveryStep = 40;
constexpr float kWhiskersEverySecondStep = 120;
// A whisker reading is taken again once the car has moved this far (metres) or turned this
// much (cosine of the angle) since, and at the latest after this many steps; each cast looks
// this many metres beyond the reach it needs.
constexpr float kWhiskerHoldMove = 0.1f;
constexpr float kWhiskerHoldTurnCos = 0.99985f;  // 1 degree
constexpr int kWhiskerHoldSteps = 25;
constexpr float kWhiskerSpare = 1.0f;
// Pursuers of one target queue instead of piling: one nearer the target, in front (along the
// way to the target, within this many metres) and in the same lane (this far to the side at
// most), is followed at this distance, origin to origin (about two metres between
// bumpers), matching its speed; who is ahead is looked for again every few steps.
constexpr float kQueueLook = 15;
constexpr float kQueueLane = 2.2f;
constexpr float kQueueGap = 7;
constexpr float kQueueSlack = 1.5f;  // this much further back still counts as waiting in the queue
constexpr int kQueueLookSteps = 5;
// A route round walls is planned again this often (seconds).
constexpr float kReplan = 0.5f;

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(flat(b - a)); }

// Degrees between two horizontal directions, 0..180.
float turnBetween(const Vec3& a, const Vec3& b) {
  const Vec3 x = flat(a), y = flat(b);
  const float lx = glm::length(x), ly = glm::length(y);
  if (lx < 1e-4f || ly < 1e-4f) return 0;
  return std::acos(clamp(glm::dot(x, y) / (lx * ly), -1, 1)) * kDegrees;
}

RigidBody* bodyOf(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->parent())
    if (auto* b = p->get<RigidBody>(); b && b->isLive()) return b;
  return nullptr;
}

float sign(float x) { return x < 0 ? -1.0f : 1.0f; }

}  // namespace

void VehicleAI::describe(TypeBuilder<VehicleAI>& t) {
  t.about("Automatic driving of the Vehicle on its object, through the player's controls: pursues a target or "
          "drives a path of waypoints (docs/vehicles.md). Switched off in a scene until a game rule switches it on.");
  t.field("target", &VehicleAI::target).doc("what to pursue");
  t.field("targetTag", &VehicleAI::targetTag)
      .doc("with no target: pursue the first shown object with this tag (found again when it goes)");
  t.looksUp(Lookup::tagInField("targetTag", "what it pursues when it has no target").onlyOne().whereThereIsOne());
  t.field("path", &VehicleAI::path)
      .doc("waypoints, the object's children in order: driven in turn with no target, routed round walls with one");
  t.field("loop", &VehicleAI::loop).doc("after the last waypoint, drive the path again");
  t.field("cruiseSpeed", &VehicleAI::cruiseSpeed).doc("km/h it drives at").range(1, 300);
  t.field("cornerSpeed", &VehicleAI::cornerSpeed).doc("km/h through a right-angle turn, 1 to cruiseSpeed");
  t.field("brakeDecel", &VehicleAI::brakeDecel)
      .doc("m/s2 it plans to brake at for corners and for reaching the target").range(1, 20);
  t.field("waypointRadius", &VehicleAI::waypointRadius)
      .doc("metres: a waypoint this close counts as reached")
      .range(1, 50);
  t.field("predictTime", &VehicleAI::predictTime)
      .doc("seconds: the furthest ahead it predicts the target")
      .range(0, 5);
  t.field("stuckTime", &VehicleAI::stuckTime)
      .doc("seconds of trying without moving before it backs off")
      .range(0.5, 10);
  t.field("backOffTime", &VehicleAI::backOffTime)
      .doc("seconds it backs off before trying again")
      .range(0.2, 10);
  t.field("giveUpDistance", &VehicleAI::giveUpDistance)
      .doc("metres: a target further than this is lost, and it stops and waits for it to come near again; 0: never, "
           "else 10 to 10000");
  t.validate([](const VehicleAI& a) -> std::string {
    // The fixed ranges are checked before this (TypeBuilder::range); these depend on other values.
    if (std::string problem = inRange("cornerSpeed", a.cornerSpeed, 1, a.cruiseSpeed); !problem.empty())
      return problem;
    if (a.giveUpDistance != 0)
      if (std::string problem = inRange("giveUpDistance", a.giveUpDistance, 10, 10000); !problem.empty())
        return problem;
    if (!a.object().get<Vehicle>()) return "needs a Vehicle on its own object";
    return {};
  });
}

void VehicleAI::onEnable() {
  physics_ = PhysicsWorld::in(world());
  type_ = world().registry().find(typeid(VehicleAI));
  pursuing_ = 0;
  ahead_ = nullptr;
  // Cars look for the queue at different steps, so that a crowd's looks spread out.
  queueWait_ = static_cast<int>(object().serial() % kQueueLookSteps);
  if (physics_) physics_->addAction(*this);
  mode_ = Mode::Idle;
  waypoint_ = 0;
  stuck_ = backOff_ = 0;
  route_.clear();
  sees_.clear();
  whiskerClear_[0] = whiskerClear_[1] = whiskerClear_[2] = whiskerReach_ = 0;
  whiskerAge_ = -1;
  whiskerWait_ = 0;
}

void VehicleAI::onDisable() {
  if (physics_ && physics_ == PhysicsWorld::in(world())) physics_->removeAction(*this);
  physics_ = nullptr;
  mode_ = Mode::Idle;
  pursuing_ = 0;
  ahead_ = nullptr;
  if (Vehicle* v = object().get<Vehicle>()) v->setControls({});
}

SceneObject* VehicleAI::currentTarget() {
  if (SceneObject* t = target.get(); t && t->activeInHierarchy()) return t;
  if (targetTag.empty()) return nullptr;
  SceneObject* f = found_.get();
  if (!f || !f->activeInHierarchy() || f->tag() != targetTag) {
    f = world().findWithTag(targetTag);
    if (f && f->isDescendantOf(object())) f = nullptr;  // never chases itself
    found_ = f;
  }
  return f;
}

std::vector<SceneObject*> VehicleAI::waypoints() const {
  std::vector<SceneObject*> out;
  if (SceneObject* p = path.get())
    for (SceneObject* c : p->children())
      if (c->activeInHierarchy()) out.push_back(c);
  return out;
}

bool VehicleAI::clearLine(const Vec3& from, const Vec3& to, const btCollisionObject* allowed) const {
  VehicleRayHit hit;
  if (!castVehicleRay(*physics_, own_.bodies(), own_.layers(), toBt(from), toBt(to), hit)) return true;
  // Only standing scenery blocks the view: other cars and cargo move out of the way.
  return hit.object == allowed || !hit.object->isStaticOrKinematicObject();
}

bool VehicleAI::pursue(SceneObject& tgt, Aim& aim) {
  const Vec3 pos = object().position();
  const Vec3 goal = tgt.position();
  RigidBody* tb = bodyOf(tgt);
  const btCollisionObject* goalBody = tb ? physics_->bulletBody(*tb) : nullptr;
  if (!waypoints().empty() && !clearLine(pos + kUp * kEye, goal + kUp * kEye, goalBody) &&
      route(goal, goalBody, aim)) {
    mode_ = Mode::Route;
    return true;
  }
  route_.clear();
  mode_ = Mode::Pursue;
  const Vehicle& v = *object().get<Vehicle>();
  const Vec3 velocity = tb ? tb->velocity() : Vec3(0, 0, 0);
  const float dist = flatDistance(pos, goal);
  // Steer for where the target will be by the time we could get there.
  const float ahead = clamp(dist / std::max(std::abs(v.forwardSpeed()), 5.0f), 0, predictTime);
  aim.point = goal + flat(velocity) * ahead;
  const Vec3 towards = dist > 1e-3f ? flat(goal - pos) / dist : Vec3(0, 0, 0);
  aim.arriveSpeed = std::max(0.0f, glm::dot(velocity, towards)) + kRamSpeed;
  aim.arriveDistance = std::max(0.0f, dist - kContactGap);
  aim.holding = dist < kHoldDistance && glm::length(flat(velocity)) < kStuckSpeed;
  pursuing_ = tgt.serial();
  queueBehind(tgt, aim);
  return true;
}

SceneObject* VehicleAI::pursuerAhead(const SceneObject& tgt) const {
  if (!type_) return nullptr;
  const Vec3 pos = object().position();
  const float mine = flatDistance(pos, tgt.position());
  if (mine < 1e-3f) return nullptr;
  const Vec3 way = flat(tgt.position() - pos) / mine;
  SceneObject* nearest = nullptr;
  float nearestAlong = kQueueLook;
  for (Component* c : world().componentsOf(*type_)) {
    const auto* other = static_cast<const VehicleAI*>(c);
    if (other == this || other->pursuing_ != pursuing_) continue;
    SceneObject& car = other->object();
    const Vec3 d = flat(car.position() - pos);
    const float along = glm::dot(d, way);
    if (along <= 0 || along >= nearestAlong) continue;
    if (glm::length(d - way * along) > kQueueLane) continue;
    if (flatDistance(car.position(), tgt.position()) >= mine) continue;
    nearest = &car;
    nearestAlong = along;
  }
  return nearest;
}

void VehicleAI::queueBehind(const SceneObject& tgt, Aim& aim) {
  if (queueWait_ > 0) {
    --queueWait_;
  } else {
    queueWait_ = kQueueLookSteps - 1;
    ahead_ = pursuerAhead(tgt);
  }
  SceneObject* car = ahead_.get();
  if (!car || !car->activeInHierarchy()) return;
  const Vec3 pos = object().position();
  const float gap = flatDistance(pos, car->position());
  if (gap > kQueueLook || gap < 1e-3f) return;
  const RigidBody* body = bodyOf(*car);
  const Vec3 velocity = body ? body->velocity() : Vec3(0, 0, 0);
  const float speed = std::max(0.0f, glm::dot(velocity, flat(car->position() - pos) / gap));
  const float room = std::max(0.0f, gap - kQueueGap);
  // The nearer stop of the two plans: behind the car ahead, or at the target.
  if (speed * speed + 2 * brakeDecel * room >= aim.arriveSpeed * aim.arriveSpeed + 2 * brakeDecel * aim.arriveDistance)
    return;
  aim.arriveSpeed = speed;
  aim.arriveDistance = room;
  aim.queued = true;
  // Waiting behind a car that stands is waiting, not being stuck.
  aim.holding = aim.holding || (speed < kStuckSpeed && gap < kQueueGap + kQueueSlack);
}

bool VehicleAI::followPath(Aim& aim) {
  const std::vector<SceneObject*> points = waypoints();
  const int n = static_cast<int>(points.size());
  if (n == 0) return false;
  const Vec3 pos = object().position();
  if (waypoint_ >= n) {
    if (!loop) return false;
    waypoint_ = 0;
  }
  if (flatDistance(pos, points[static_cast<std::size_t>(waypoint_)]->position()) < waypointRadius) {
    ++waypoint_;
    if (waypoint_ >= n) {
      if (!loop) return false;
      waypoint_ = 0;
    }
  }
  mode_ = Mode::FollowPath;
  const Vec3 here = points[static_cast<std::size_t>(waypoint_)]->position();
  aim.point = here;
  aim.arriveDistance = flatDistance(pos, here);
  const int next = waypoint_ + 1 < n ? waypoint_ + 1 : (loop ? 0 : -1);
  if (next < 0 || next == waypoint_) {
    aim.arriveSpeed = 0;  // the end of the path: stop there
  } else {
    const float turn = turnBetween(here - pos, points[static_cast<std::size_t>(next)]->position() - here);
    aim.arriveSpeed = lerp(cruiseSpeed, cornerSpeed, turn / 90) / kKmh;
  }
  return true;
}

bool VehicleAI::route(const Vec3& goal, const btCollisionObject* goalBody, Aim& aim) {
  const std::vector<SceneObject*> points = waypoints();
  const std::size_t n = points.size();
  const Vec3 pos = object().position();
  if (sees_.size() != n) {
    sees_.assign(n, std::vector<bool>(n, false));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        sees_[i][j] = sees_[j][i] =
            clearLine(points[i]->position() + kUp * kEye, points[j]->position() + kUp * kEye, nullptr);
  }
  if (route_.empty() || routeAge_ >= kReplan) {
    routeAge_ = 0;
    route_.clear();
    // Shortest way over the waypoints that see each other, from those the car sees to
    // those that see the goal (a handful of points: a plain Dijkstra is plenty).
    constexpr float kNone = std::numeric_limits<float>::infinity();
    std::vector<float> cost(n, kNone);
    std::vector<int> prev(n, -1);
    std::vector<bool> done(n, false);
    for (std::size_t i = 0; i < n; ++i)
      if (clearLine(pos + kUp * kEye, points[i]->position() + kUp * kEye, nullptr))
        cost[i] = glm::distance(pos, points[i]->position());
    for (std::size_t round = 0; round < n; ++round) {
      std::size_t best = n;
      for (std::size_t i = 0; i < n; ++i)
        if (!done[i] && cost[i] < kNone && (best == n || cost[i] < cost[best])) best = i;
      if (best == n) break;
      done[best] = true;
      for (std::size_t j = 0; j < n; ++j) {
        if (!sees_[best][j]) continue;
        const float c = cost[best] + glm::distance(points[best]->position(), points[j]->position());
        if (c < cost[j]) {
          cost[j] = c;
          prev[j] = static_cast<int>(best);
        }
      }
    }
    int end = -1;
    float total = kNone;
    for (std::size_t i = 0; i < n; ++i) {
      if (cost[i] == kNone) continue;
      const Vec3 p = points[i]->position();
      if (!clearLine(p + kUp * kEye, goal + kUp * kEye, goalBody)) continue;
      const float c = cost[i] + glm::distance(p, goal);
      if (c < total) {
        total = c;
        end = static_cast<int>(i);
      }
    }
    for (int i = end; i >= 0; i = prev[static_cast<std::size_t>(i)]) route_.insert(route_.begin(), i);
  }
  while (!route_.empty() &&
         flatDistance(pos, points[static_cast<std::size_t>(route_.front())]->position()) < waypointRadius)
    route_.erase(route_.begin());
  if (route_.empty()) return false;
  const Vec3 here = points[static_cast<std::size_t>(route_.front())]->position();
  const Vec3 after = route_.size() > 1 ? points[static_cast<std::size_t>(route_[1])]->position() : goal;
  aim.point = here;
  aim.arriveDistance = flatDistance(pos, here);
  aim.arriveSpeed = lerp(cruiseSpeed, cornerSpeed, turnBetween(here - pos, after - here) / 90) / kKmh;
  return true;
}

void VehicleAI::castWhiskers(float reach, const btCollisionObject* allowed) {
  const SceneObject& o = object();
  const Vehicle& v = *o.get<Vehicle>();
  const btRigidBody* self = physics_->bulletBody(*v.body());
  // Rays start at the car's origin (its own body is seen through) and reach past its nose.
  btVector3 lo, hi;
  self->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const float nose = static_cast<float>(hi.z());
  const Quat rot = o.rotation();
  const Vec3 from = o.position() + rot * Vec3(0, kBumper, 0);
  // A little beyond the reach, so a reading stays whole while the car picks up a little speed.
  const float cast = reach + kWhiskerSpare;
  whiskerPosition_ = o.position();
  whiskerHeading_ = rot * kForward;
  whiskerReach_ = cast;
  whiskerAge_ = 0;
  for (int side = -1; side <= 1; ++side) {
    float& clear = whiskerClear_[side + 1];
    clear = cast;
    const Vec3 dir = rot * (axisAngle(kWhiskerAngle * static_cast<float>(side), kUp) * kForward);
    const float length = nose + cast;
    VehicleRayHit hit;
    // Cars, cargo and anything else a push moves give way: only what stands is looked for,
    // and the crowd of cars round the target costs no exact test.
    if (!castVehicleRay(*physics_, own_.bodies(), own_.layers(), toBt(from), toBt(from + dir * length), hit,
                        RayMeets::Unpushed))
      continue;
    if (hit.object == allowed) continue;
    if (hit.normal.y() > kWallNormalUp) continue;  // a slope to drive up
    clear = std::max(0.0f, static_cast<float>(hit.fraction) * length - nose);
  }
}

bool VehicleAI::whiskersStillHold(float reach) const {
  // What the whiskers look for stands still, so a reading holds while the car has hardly
  // moved or turned (one held against its target, one waiting in a crowd); now and then it
  // is taken again for a kinematic body that moved.
  if (whiskerAge_ < 0 || whiskerAge_ >= kWhiskerHoldSteps || reach > whiskerReach_) return false;
  const SceneObject& o = object();
  return glm::length(o.position() - whiskerPosition_) < kWhiskerHoldMove &&
         glm::dot(o.rotation() * kForward, whiskerHeading_) > kWhiskerHoldTurnCos;
}

float VehicleAI::avoidWalls(float& steer, float desired, const btCollisionObject* allowed, float targetDistance) {
  const SceneObject& o = object();
  const Vehicle& v = *o.get<Vehicle>();
  const float reach = kLookBase + std::abs(v.forwardSpeed()) * kLookPerSpeed;
  if (whiskerAge_ >= 0) ++whiskerAge_;
  if (whiskerWait_ > 0) {
    --whiskerWait_;
  } else {
    whiskerWait_ = targetDistance <= kWhiskersEveryStep ? 0 : targetDistance <= kWhiskersEverySecondStep ? 1 : 3;
    if (!whiskersStillHold(reach)) castWhiskers(reach, allowed);
  }
  // Share of the reach clear: left, ahead, right.
  float free[3];
  for (int i = 0; i < 3; ++i) free[i] = reach > 0 ? clamp(whiskerClear_[i] / reach, 0, 1) : 1;
  // Turn away from the nearer wall; a wall dead ahead turns the car towards the freer side.
  steer += (1 - free[0]) * 1.2f - (1 - free[2]) * 1.2f;
  if (free[1] < 1) steer += (free[2] >= free[0] ? 1.0f : -1.0f) * (1 - free[1]);
  steer = clamp(steer, -1, 1);
  if (free[1] < 1) {
    const float room = std::max(0.0f, free[1] * reach - 1.0f);
    desired = std::min(desired, std::sqrt(2 * brakeDecel * room));
  }
  return desired;
}

void VehicleAI::stepAction(float dt) {
  Vehicle* v = object().get<Vehicle>();
  if (!v || !v->body() || !physics_ || !physics_->bulletBody(*v->body())) return;
  own_.of(*physics_, object());
  routeAge_ += dt;
  pursuing_ = 0;  // set again below while it pursues
  const float speed = v->forwardSpeed();

  if (backOff_ > 0) {
    mode_ = Mode::BackOff;
    backOff_ -= dt;
    DriveControls back;
    if (backSide_ > 0)
      back.brake = 1;  // reverse
    else
      back.throttle = 1;
    back.steer = backSteer_;
    v->setControls(back);
    return;
  }

  Aim aim;
  bool driving = false;
  const btCollisionObject* allowed = nullptr;
  float targetDistance = 0;  // no target (a path, the machine driver): every step
  if (SceneObject* tgt = currentTarget()) {
    targetDistance = glm::length(tgt->position() - object().position());
    if (RigidBody* tb = bodyOf(*tgt)) allowed = physics_->bulletBody(*tb);
    // A target that got away is given up: it stands until the target comes near again.
    const bool lost = giveUpDistance > 0 && glm::length(tgt->position() - object().position()) > giveUpDistance;
    driving = !lost && pursue(*tgt, aim);
  } else {
    driving = followPath(aim);
  }
  if (!driving) {
    mode_ = Mode::Idle;
    stuck_ = 0;
    DriveControls stop;
    if (speed > kShiftSpeed) stop.brake = 1;
    v->setControls(stop);
    return;
  }

  const SceneObject& o = object();
  const Vec3 local = glm::inverse(o.rotation()) * (aim.point - o.position());
  const float angle = std::atan2(local.x, local.z) * kDegrees;  // positive: to the right
  const float dist = glm::length(Vec3(local.x, 0, local.z));
  float steer = clamp(angle / std::max(v->steerLimit(), 1.0f), -1, 1);

  const float cruise = cruiseSpeed / kKmh;
  float desired = lerp(cruise, cornerSpeed / kKmh, std::abs(angle) / 90);
  desired = std::min(desired, std::sqrt(aim.arriveSpeed * aim.arriveSpeed + 2 * brakeDecel * aim.arriveDistance));
  // What it would like to do, walls aside: creeping up to a wall that blocks the way is
  // being stuck too.
  const bool wantsToMove = desired > kWantsToMove;
  desired = avoidWalls(steer, desired, allowed, targetDistance);

  DriveControls c;
  bool reversing = false;
  if (std::abs(angle) > kReverseTurnAngle && dist < kReverseTurnDistance) {
    // Close and behind: back round towards it (reversing with the wheels turned away swings
    // the nose towards it).
    reversing = true;
    c.brake = 1;
    c.steer = -sign(angle);
  } else {
    c.steer = steer;
    const float gap = desired - speed;
    if (aim.queued && desired < kShiftSpeed && std::abs(speed) < kShiftSpeed)
      c.handbrake = true;  // waits in the queue where it stopped, instead of rolling on
    else if (gap >= 0)
      c.throttle = clamp(gap / 2, 0, 1);
    else if (speed > kShiftSpeed)
      c.brake = clamp(-gap / 3, 0, 1);
  }
  v->setControls(c);

  const bool trying = (reversing || wantsToMove) && !aim.holding;
  if (trying && std::abs(speed) < kStuckSpeed)
    stuck_ += dt;
  else
    stuck_ = std::max(0.0f, stuck_ - dt);
  if (stuck_ >= stuckTime) {
    // Back off the other way from what failed, wheels turned so the nose swings towards the
    // aim; the next try comes from a new angle.
    stuck_ = 0;
    backOff_ = backOffTime;
    backSide_ = reversing ? -1 : 1;
    backSteer_ = std::abs(angle) > 5 ? -sign(angle) * static_cast<float>(backSide_) : static_cast<float>(backSide_);
    route_.clear();
  }
}

}  // namespace md
