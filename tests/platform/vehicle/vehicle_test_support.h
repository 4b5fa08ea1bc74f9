// Shared pieces of the vehicle tests: a world with physics on the fixture scenes of
// tests/fixtures/vehicle (flat ground with a car, a chaser and optional walls, ramps and
// controls; a wall between a chaser and its target), and small helpers to drive and look.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_library.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "support/test_world.h"

namespace vehicle_test {

inline constexpr int kFlat = 0;
inline constexpr int kWall = 1;
inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kKmh = 3.6f;

/// Heading of an object about the vertical, degrees in -180..180 (0: +z, 90: +x).
inline float headingOf(const md::SceneObject& o) {
  const md::Vec3 f = o.rotation() * md::kForward;
  return std::atan2(f.x, f.z) * 57.2957795f;
}

/// Degrees between an object's up axis and the world's.
inline float tiltOf(const md::SceneObject& o) {
  return std::acos(md::clamp((o.rotation() * md::kUp).y, -1, 1)) * 57.2957795f;
}

/// Owns a world with physics and the fixture scene list.
struct VehicleWorld {
  mdtest::TestWorld tw;
  std::unique_ptr<md::SceneLibrary> scenes;
  md::World* world = nullptr;
  md::PhysicsWorld* physics = nullptr;

  /// Builds the world (after the caller registered any extra types) and opens `scene`.
  void open(int scene) {
    world = &tw.make();
    world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
    physics = md::PhysicsWorld::in(*world);
    scenes = std::make_unique<md::SceneLibrary>(MD_TEST_DIR "/fixtures/vehicle");
    world->setSceneSource(scenes.get());
    world->openScene(scene);
  }
  /// The one object with this name (hidden ones too).
  md::SceneObject& object(const std::string& name) const {
    const auto& found = world->objectsNamed(name);
    if (found.size() != 1) throw std::runtime_error("expected one object named " + name);
    return *found.front();
  }
  /// A wheel (or other child) of the car named "Car".
  md::SceneObject& wheel(const std::string& name, const std::string& car = "Car") const {
    md::SceneObject* o = object(car).child(name);
    if (!o) throw std::runtime_error(car + " has no child " + name);
    return *o;
  }
  md::Vehicle& vehicle(const std::string& name) const { return *object(name).get<md::Vehicle>(); }
  md::RigidBody& body(const std::string& name) const { return *object(name).get<md::RigidBody>(); }
  /// Runs frames of 1/60 s for `seconds`.
  void run(float seconds) { tw.frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  /// Speed of the named object's body, km/h.
  float kmh(const std::string& name) const { return glm::length(body(name).velocity()) * kKmh; }
};

}  // namespace vehicle_test
