// Shared pieces of the camera rig tests: a rig built as the scenes build it (rig, pivot,
// camera), a vehicle whose rigid body is moved by hand (no physics unless a test asks), its
// mounts, the scene's view points, and read access to the rig's own state.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/camera/swipe_camera.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/view/vehicle_camera_config.h"
#include "support/test_world.h"

namespace game {

/// Reads the rig's own state (a friend of SwipeCamera).
struct SwipeCameraProbe {
  explicit SwipeCameraProbe(SwipeCamera& c) : rig(c) {}
  float& playerSpeed() { return rig.playerSpeed; }
  md::Vec3& playerVelocity() { return rig.playerVelocity; }
  float& tiltAngle() { return rig.TPSTiltAngle; }
  float& index() { return rig.index; }
  float& distanceOffset() { return rig.distanceOffset; }
  float& autoChangeTimer() { return rig.autoChangeCameraTimer; }
  float& orbitResetTimer() { return rig.orbitResetTimer; }
  md::Vec3& targetPosition() { return rig.targetPosition; }
  md::Vec3& lastFollowerPosition() { return rig.lastFollowerPosition; }
  md::Vec3& lastTargetPosition() { return rig.lastTargetPosition; }
  md::Vec3& collisionPos() { return rig.collisionPos; }
  md::Quat& collisionRot() { return rig.collisionRot; }
  md::Quat& currentRotation() { return rig.currentRotation; }
  md::Quat& wantedRotation() { return rig.wantedRotation; }
  md::Quat& orbitRotation() { return rig.orbitRotation; }
  int32_t& direction() { return rig.direction; }
  md::RigidBody* playerRigid() { return rig.playerRigid.get(); }
  md::HoodViewMount* hoodCam() { return rig.hoodCam.get(); }
  md::WheelViewMount* wheelCam() { return rig.wheelCam.get(); }
  md::FixedViewPoint* fixedCam() { return rig.fixedCam.get(); }
  md::CinematicViewPoint* cinematicCam() { return rig.cinematicCam.get(); }
  md::Vec3 smoothApproach(const md::Vec3& past, const md::Vec3& pastTarget, const md::Vec3& target, float delta) {
    return rig.SmoothApproach(past, pastTarget, target, delta);
  }
  SwipeCamera& rig;
};

}  // namespace game

namespace camera_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kKmh = 1.0f / 3.6f;  // metres per second in one km/h

inline void expectNear(const md::Vec3& got, const md::Vec3& want, float tol, const char* what = "") {
  EXPECT_LE(glm::distance(got, want), tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                           << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

/// The signed difference a - b of two angles in degrees, in -180..180.
inline float angleDiff(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

/// What a test vehicle carries.
struct VehicleParts {
  bool hood = true;
  bool wheel = true;
  bool body = true;
  bool collider = false;
};

/// A world with the game's types, a rig and a vehicle (with mounts when asked).
class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes();
    world = &tw.make();
    if (withPhysics()) {
      world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
      physics = md::PhysicsWorld::in(*world);
    }
  }
  virtual bool withPhysics() const { return false; }

  /// A new, empty world (for the next case of a table).
  void restart() {
    probe.reset();
    world = &tw.make();
    physics = nullptr;
    if (withPhysics()) {
      world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
      physics = md::PhysicsWorld::in(*world);
    }
    rig = nullptr;
    rigObject = pivot = car = nullptr;
    cam = nullptr;
    body = nullptr;
    hood = nullptr;
    wheel = nullptr;
    fixed = nullptr;
    cinematic = nullptr;
  }

  /// The rig: "Rig" with a SwipeCamera, "Pivot" below it, "Camera" below the pivot.
  game::SwipeCamera& makeRig(md::Vec3 at = {0, 10, -20}) {
    md::World::Batch batch(*world);
    md::SceneObject& r = batch.create("Rig");
    r.setTag("Cam");
    r.setLocalPosition(at);
    md::SceneObject& p = batch.create("Pivot", &r);
    md::SceneObject& c = batch.create("Camera", &p);
    cam = &c.add<md::Camera>();
    rig = &r.add<game::SwipeCamera>();
    rig->pivot = &p;
    batch.commit();
    rigObject = &r;
    pivot = &p;
    probe = std::make_unique<game::SwipeCameraProbe>(*rig);
    return *rig;
  }

  /// The vehicle "Car" at `at` turned `yaw` degrees, with a rigid body and mounts.
  md::SceneObject& makeVehicle(md::Vec3 at = {0, 0, 0}, float yaw = 0, VehicleParts parts = {}) {
    md::World::Batch batch(*world);
    md::SceneObject& v = batch.create("Car");
    v.setTag("Player");
    v.setLocalPosition(at);
    v.setLocalRotation(md::euler(0, yaw, 0));
    if (parts.body) {
      body = &v.add<md::RigidBody>();
      body->setUseGravity(false);
      body->mass = 1000;
    }
    if (parts.collider) {
      auto& box = v.add<md::BoxCollider>();
      box.size = {1.8f, 1.4f, 4.2f};
      box.center = {0, 0.9f, 0};  // the root sits 0.2 m under the body, as on wheels
    }
    if (parts.hood) {
      md::SceneObject& h = batch.create("HoodMount", &v);
      h.setLocalPosition({0, 1.2f, 0.8f});
      hood = &h.add<md::HoodViewMount>();
    }
    if (parts.wheel) {
      md::SceneObject& w = batch.create("WheelMount", &v);
      w.setLocalPosition({1.0f, 0.4f, 1.3f});
      wheel = &w.add<md::WheelViewMount>();
    }
    batch.commit();
    car = &v;
    return v;
  }

  /// The scene's roadside and cinematic view points.
  void makeViewPoints() {
    md::World::Batch batch(*world);
    md::SceneObject& f = batch.create("FixedPoint");
    f.setLocalPosition({5, 2, 30});
    fixed = &f.add<md::FixedViewPoint>();
    fixed->targetTag = "Player";
    md::SceneObject& c = batch.create("CinematicPoint");
    md::SceneObject& p = batch.create("CinematicPivot", &c);
    cinematic = &c.add<md::CinematicViewPoint>();
    cinematic->targetTag = "Player";
    cinematic->pivot = &p;
    batch.commit();
  }

  /// Sets the vehicle's velocity, given in its own axes (x right, z forward), in m/s.
  void drive(md::Vec3 local) { body->setVelocity(car->rotation() * local); }

  void frames(int n, float dt = kFrame) { tw.frames(n, dt); }
  /// Runs frames until game time has passed `seconds`.
  void seconds(float s, float dt = kFrame) { frames(static_cast<int>(std::lround(s / dt)), dt); }

  /// Where the chase view puts the rig for distance `d` and height `h` behind the vehicle.
  md::Vec3 chasePose(float d, float h) const {
    return car->position() - (car->rotation() * md::kForward) * d + md::kUp * h;
  }

  mdtest::TestWorld tw;
  md::World* world = nullptr;
  md::PhysicsWorld* physics = nullptr;
  game::SwipeCamera* rig = nullptr;
  md::SceneObject* rigObject = nullptr;
  md::SceneObject* pivot = nullptr;
  md::Camera* cam = nullptr;
  std::unique_ptr<game::SwipeCameraProbe> probe;
  md::SceneObject* car = nullptr;
  md::RigidBody* body = nullptr;
  md::HoodViewMount* hood = nullptr;
  md::WheelViewMount* wheel = nullptr;
  md::FixedViewPoint* fixed = nullptr;
  md::CinematicViewPoint* cinematic = nullptr;
};

}  // namespace camera_test
