// Costs of the real free-driving scene with a vehicle in it: one physics step alone, and a
// whole frame (every component's steps plus the physics of the frame).
#include <benchmark/benchmark.h>

#include "app/game_host.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr int kFreeDriving = 4;

// The free-driving scene with vehicle 3 spawned and settled on the road.
struct FreeDriving {
  app::GameHost host;
  FreeDriving() : host(options()) {
    host.start();
    host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 3;
    host.world().openScene(kFreeDriving);
    for (int i = 0; i < 60; ++i) host.frame(1.0f / 60);
  }
  static app::HostOptions options() {
    app::HostOptions o;
    o.scenesDir = app::dataDir() + "/scenes";
    return o;
  }
};

void FreeDrivingPhysicsStep(benchmark::State& state) {
  FreeDriving scene;
  auto* physics = md::PhysicsWorld::in(scene.host.world());
  for (auto _ : state) physics->fixedPhase(md::PhysicsWorld::kFixedStep);
  state.counters["objects"] = static_cast<double>(scene.host.world().objects().size());
}
BENCHMARK(FreeDrivingPhysicsStep);

void FreeDrivingFrame(benchmark::State& state) {
  FreeDriving scene;
  for (auto _ : state) scene.host.frame(1.0f / 60);
  state.counters["objects"] = static_cast<double>(scene.host.world().objects().size());
}
BENCHMARK(FreeDrivingFrame);

}  // namespace
