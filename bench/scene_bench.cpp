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

// Opening (with its first physics step) and tearing down a scene of bodies resting on the
// ground, per object, each size on its own program state: a large scene's teardown leaves a
// one-off cost on the next open, which taking turns with another size would put on that one.
// Compare the figures of 5,000 and 500 from one run: opening may cost 1.5 times as much per
// object at ten times the size, and teardown must stay linear (below 2 times).
void SceneOfBodies(benchmark::State& state) {
  app::HostOptions options;
  options.scenesDir = app::dataDir() + "/scenes";
  app::GameHost host(options);
  BodyScenes scenes;
  scenes.bodies = static_cast<int>(state.range(0));
  host.world().setSceneSource(&scenes);
  // Once before timing: the first open of a size pays for memory the later ones reuse.
  host.world().openScene(1);
  host.frame(md::PhysicsWorld::kFixedStep);
  host.world().openScene(0);
  double openNs = 0, teardownNs = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    host.world().openScene(1);
    host.frame(md::PhysicsWorld::kFixedStep);
    const auto t1 = Clock::now();
    host.world().openScene(0);
    const auto t2 = Clock::now();
    openNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    teardownNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(scenes.bodies);
  state.counters["open_us_per_object"] = openNs / n / 1000;
  state.counters["teardown_us_per_object"] = teardownNs / n / 1000;
}
BENCHMARK(SceneOfBodies)->ArgName("bodies")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
