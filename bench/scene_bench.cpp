// Costs of scenes: a whole frame of the free-driving scene with its vehicle driving, and
// opening and tearing down scenes of many rigid bodies, per object, large against small.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/host/game_host.h"
#include "game/economy/coins.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {

constexpr int kFreeDriving = 4;

// A whole frame at 60 Hz of the free-driving scene, vehicle 3 (its vehicle controller
// running) given its speed each frame to drive back and forth along the row of stored coins
// (its coin collector off, so the coins stay).
void FreeDrivingFrame(benchmark::State& state) {
  app::HostOptions options;
  options.scenesDir = app::dataDir() + "/scenes";
  app::GameHost host(options);
  host.start();
  host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 3;
  host.world().openScene(kFreeDriving);
  host.frame(1.0f / 60);
  md::SceneObject* car = host.world().findWithTag("Player");
  if (!car) {
    state.SkipWithError("no vehicle in the free-driving scene");
    return;
  }
  car->get<game::Coins>()->setEnabled(false);
  car->setPosition({-150, 0.05f, 60});
  auto& body = *car->get<md::RigidBody>();
  float direction = 1;
  for (auto _ : state) {
    const float x = car->position().x;
    if (x > 150) direction = -1;
    if (x < -150) direction = 1;
    body.setVelocity({10 * direction, body.velocity().y, 0});
    host.frame(1.0f / 60);
  }
  state.counters["objects"] = static_cast<double>(host.world().objects().size());
  state.counters["awake_speed"] = std::abs(body.velocity().x);
}
BENCHMARK(FreeDrivingFrame)->Unit(benchmark::kMicrosecond);

// Scene 1: a ground and `bodies` boxes with rigid bodies resting on it; scene 0: empty.
struct BodyScenes : md::SceneSource {
  int bodies = 0;
  void build(md::World&, int index, md::World::Batch& batch) override {
    if (index == 0) return;
    md::SceneObject& ground = batch.create("Ground");
    ground.setLocalPosition({0, -0.5f, 0});
    ground.add<md::BoxCollider>().size = {400, 1, 400};
    md::SceneObject& crates = batch.create("Crates");
    for (int i = 0; i < bodies; ++i) {
      md::SceneObject& o = batch.create("Crate" + std::to_string(i), &crates);
      o.setLocalPosition({static_cast<float>(i % 100) * 2 - 100, 0.5f, static_cast<float>(i / 100) * 2 - 100});
      o.add<md::RigidBody>();
      o.add<md::BoxCollider>();
    }
  }
  int count() const override { return 2; }
};

// Opening (with its first physics step) and tearing down 5,000 bodies resting on the ground,
// per object, against 500; the two sizes take turns so that both run under the same
// conditions.
void SceneOfBodies(benchmark::State& state) {
  app::HostOptions options;
  options.scenesDir = app::dataDir() + "/scenes";
  app::GameHost host(options);
  BodyScenes scenes;
  host.world().setSceneSource(&scenes);
  constexpr int kSizes[2] = {5000, 500};
  double openNs[2] = {0, 0}, teardownNs[2] = {0, 0};
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      scenes.bodies = kSizes[k];
      const auto t0 = Clock::now();
      host.world().openScene(1);
      host.frame(md::PhysicsWorld::kFixedStep);
      const auto t1 = Clock::now();
      host.world().openScene(0);
      const auto t2 = Clock::now();
      openNs[k] += std::chrono::duration<double, std::nano>(t1 - t0).count();
      teardownNs[k] += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  auto perObject = [&](const double* ns, int k) { return ns[k] / n / kSizes[k] / 1000; };
  state.counters["open_us_per_object_5000"] = perObject(openNs, 0);
  state.counters["open_us_per_object_500"] = perObject(openNs, 1);
  state.counters["open_ratio"] = perObject(openNs, 0) / perObject(openNs, 1);
  state.counters["teardown_us_per_object_5000"] = perObject(teardownNs, 0);
  state.counters["teardown_us_per_object_500"] = perObject(teardownNs, 1);
  state.counters["teardown_ratio"] = perObject(teardownNs, 0) / perObject(teardownNs, 1);
  // Opening may cost 1.5 times as much per object at ten times the size. Teardown must stay
  // linear: a cost growing with the number of objects would show about 10 times here; what
  // a tenfold larger world adds through memory that no longer fits the caches stays below 2.
  state.counters["open_target"] = 1.5;
  state.counters["teardown_target"] = 2.0;
  const bool within = perObject(openNs, 0) <= 1.5 * perObject(openNs, 1) && perObject(teardownNs, 0) <= 2.0 * perObject(teardownNs, 1);
  state.SetLabel(within ? "within target" : "OVER TARGET");
}
BENCHMARK(SceneOfBodies)->Unit(benchmark::kMillisecond);

}  // namespace
