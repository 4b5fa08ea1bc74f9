// Shared pieces of the benchmarks: timing two pieces of work in turn, so each figure is a
// ratio against a baseline measured in the same run, and a raw Bullet world that holds the
// same bodies and colliders as a scene, for the physics baselines.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// Runs `ours` and `base` in turn, `run` calls of each per iteration, timing each, and
/// reports both means per call (µs), their ratio and the ratio the engine must stay within.
/// Taking turns keeps both under the same machine conditions; runs of several calls keep
/// each one's memory warm, as it is when it runs alone.
template <class Ours, class Base>
void compare(benchmark::State& state, double target, Ours&& ours, Base&& base, int run = 32) {
  using Clock = std::chrono::steady_clock;
  double oursNs = 0, baseNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < run; ++i) ours();
    const auto t1 = Clock::now();
    for (int i = 0; i < run; ++i) base();
    const auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * run;
  state.counters["ours_us"] = oursNs / n / 1000;
  state.counters["base_us"] = baseNs / n / 1000;
  state.counters["ratio"] = baseNs > 0 ? oursNs / baseNs : 0;
  state.counters["target"] = target;
  state.SetLabel(oursNs <= target * baseNs ? "within target" : "OVER TARGET");
}

/// Bullet on its own, set up as the engine sets it up (dynamic tree broadphase reaching
/// ahead of moving objects, bounds of sleeping objects left alone), with what a plain user
/// of it would do each step: step, then read trigger overlaps and new solid contacts from
/// the manifolds.
class RawWorld {
 public:
  RawWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    broadphase_.m_prediction = 1;
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
  }
  ~RawWorld() {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) world_.removeCollisionObject(it->get());
  }
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }
  /// Triangles a mesh shape refers to, kept as long as the shapes.
  btTriangleMesh* keep(std::unique_ptr<btTriangleMesh> mesh) {
    meshes_.push_back(std::move(mesh));
    return meshes_.back().get();
  }
  /// A fixed solid.
  btRigidBody* addStatic(btCollisionShape* shape, const btTransform& pose) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    btRigidBody* raw = body.get();
    world_.addRigidBody(raw);
    objects_.push_back(std::move(body));
    return raw;
  }
  /// A trigger: reports overlaps, pushes nothing, paired by the broadphase.
  btCollisionObject* addTrigger(btCollisionShape* shape, const btTransform& pose) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(pose);
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setUserIndex(kTrigger);
    btCollisionObject* raw = object.get();
    world_.addCollisionObject(raw);
    objects_.push_back(std::move(object));
    return raw;
  }
  /// A moving body of `mass` kilograms.
  btRigidBody* addBody(btCollisionShape* shape, float mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    btRigidBody* raw = body.get();
    world_.addRigidBody(raw);
    objects_.push_back(std::move(body));
    return raw;
  }
  /// One fixed step of 0.02 s and its contacts.
  void step() {
    world_.stepSimulation(0.02f, 0, 0.02f);
    readContacts();
  }
  btDiscreteDynamicsWorld& world() { return world_; }
  /// Trigger overlaps begun so far.
  long triggerBegins() const { return triggerBegins_; }

 private:
  static constexpr int kTrigger = 1;
  using Pair = std::pair<const void*, const void*>;

  void readContacts() {
    overlapping_.clear();
    touching_.clear();
    const int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (!a->isActive() && !b->isActive()) continue;
      const bool trigger = a->getUserIndex() == kTrigger || b->getUserIndex() == kTrigger;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        if (m->getContactPoint(j).getDistance() >= (trigger ? 0.0f : 0.005f)) continue;
        (trigger ? overlapping_ : touching_).push_back(a < b ? Pair{a, b} : Pair{b, a});
        break;
      }
    }
    triggerBegins_ += countNew(overlapping_, lastOverlapping_);
    solidBegins_ += countNew(touching_, lastTouching_);
  }
  static long countNew(std::vector<Pair>& now, std::vector<Pair>& last) {
    std::sort(now.begin(), now.end());
    long fresh = 0;
    for (const Pair& p : now) fresh += !std::binary_search(last.begin(), last.end(), p);
    last.swap(now);
    return fresh;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes_;  // declared first: they outlive the shapes on them
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<Pair> overlapping_, lastOverlapping_, touching_, lastTouching_;
  long triggerBegins_ = 0, solidBegins_ = 0;
};

}  // namespace bench
