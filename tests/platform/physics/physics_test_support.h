// Shared pieces of the physics tests: a world with physics, builders for bodies and
// colliders, and a component that records every contact report with its step number.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace physics_test {

/// One report as a ContactLog heard it.
struct Heard {
  int step;
  std::string kind;   // "begin", "stay", "end", "collide"
  std::string self;   // the object carrying the log
  std::string other;  // the object of the other collider
  bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << "{" << h.step << " " << h.kind << " " << h.self << "<-" << h.other << "}";
}

inline std::vector<Heard>* gHeard = nullptr;
inline std::vector<md::Collision>* gCollisions = nullptr;

/// Writes every contact report it hears to gHeard.
class ContactLog : public md::Component {
 public:
  static void describe(md::TypeBuilder<ContactLog>&) {}
  void onTriggerEnter(md::Collider& other) override { hear("begin", other); }
  void onTriggerStay(md::Collider& other) override { hear("stay", other); }
  void onTriggerExit(md::Collider& other) override { hear("end", other); }
  void onCollisionEnter(const md::Collision& c) override {
    hear("collide", *c.other);
    if (gCollisions) gCollisions->push_back(c);
  }

 private:
  void hear(const char* kind, md::Collider& other) {
    const auto* physics = md::PhysicsWorld::in(world());
    if (gHeard) gHeard->push_back({physics ? physics->stepsTaken() : -1, kind, object().name(), other.object().name()});
  }
};

/// What a shape builder puts on an object.
struct Shape {
  enum Kind { Box, Sphere } kind = Box;
  md::Vec3 size{1, 1, 1};  // Box
  float radius = 0.5f;     // Sphere
  bool trigger = false;
  int32_t layer = 0;
};

inline Shape box(md::Vec3 size, bool trigger = false) { return {Shape::Box, size, 0.5f, trigger, 0}; }
inline Shape ball(float radius, bool trigger = false) { return {Shape::Sphere, {1, 1, 1}, radius, trigger, 0}; }

/// A world with physics whose contact reports are recorded.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeard = &heard;
    gCollisions = &collisions;
    tw.registry.add<ContactLog>("ContactLog");
    registerMore(tw.registry);
    world = &tw.make();
    if (withPhysics()) {
      world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
      physics = md::PhysicsWorld::in(*world);
    }
  }
  void TearDown() override {
    gHeard = nullptr;
    gCollisions = nullptr;
  }
  /// Lets a test register its own component types.
  virtual void registerMore(md::TypeRegistry&) {}
  virtual bool withPhysics() const { return true; }

  /// A live object with a collider (and a ContactLog), optionally a body, built in one batch.
  md::SceneObject& make(const std::string& name, md::Vec3 pos, const Shape& shape, md::SceneObject* parent = nullptr,
                        bool body = false, md::Vec3 velocity = {0, 0, 0}, bool gravity = false) {
    md::World::Batch batch(*world);
    md::SceneObject& o = batch.create(name, parent);
    o.setLocalPosition(pos);
    if (body) {
      auto& rb = o.add<md::RigidBody>();
      rb.setVelocity(velocity);
      rb.setUseGravity(gravity);
    }
    md::Collider* c = nullptr;
    if (shape.kind == Shape::Box) {
      auto& b = o.add<md::BoxCollider>();
      b.size = shape.size;
      c = &b;
    } else {
      auto& s = o.add<md::SphereCollider>();
      s.radius = shape.radius;
      c = &s;
    }
    c->isTrigger = shape.trigger;
    c->layer = shape.layer;
    o.add<ContactLog>();
    batch.commit();
    return o;
  }
  /// A live object with only a rigid body and a ContactLog.
  md::SceneObject& makeBody(const std::string& name, md::Vec3 pos, md::Vec3 velocity = {0, 0, 0}, bool gravity = false) {
    md::World::Batch batch(*world);
    md::SceneObject& o = batch.create(name);
    o.setLocalPosition(pos);
    auto& rb = o.add<md::RigidBody>();
    rb.setVelocity(velocity);
    rb.setUseGravity(gravity);
    o.add<ContactLog>();
    batch.commit();
    return o;
  }

  /// Runs frames of exactly one physics step each until `n` steps have run.
  void stepTo(int n) {
    while (physics->stepsTaken() < n) world->frame(md::PhysicsWorld::kFixedStep);
  }
  /// Reports heard by one object.
  std::vector<Heard> heardBy(const std::string& name) const {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.self == name) out.push_back(h);
    return out;
  }
  /// How many reports of `kind` one object heard.
  int count(const std::string& name, const std::string& kind) const {
    int n = 0;
    for (const Heard& h : heard) n += h.self == name && h.kind == kind;
    return n;
  }

  mdtest::TestWorld tw;
  md::World* world = nullptr;
  md::PhysicsWorld* physics = nullptr;
  std::vector<Heard> heard;
  std::vector<md::Collision> collisions;
};

}  // namespace physics_test
