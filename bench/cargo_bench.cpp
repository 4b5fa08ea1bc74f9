// Costs of the cargo run on the real free-driving scene: a whole frame with vehicle 3 parked
// at the delivery point while its delivery waits run (one is started per stay report, so
// a few hundred to a thousand and more are running at once), against the same frame with none.
#include <benchmark/benchmark.h>

#include "app/host/game_host.h"
#include "game/missions/load_watermelon.h"
#include "game/progress/select_car_final.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace {

constexpr int kFreeDriving = 4;

struct FreeDriving {
  app::GameHost host;
  game::LoadWatermelon* cycle = nullptr;
  md::Collider* deliver = nullptr;
  FreeDriving() : host(options()) {
    host.start();
    md::World& w = host.world();
    w.find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 3;
    w.openScene(kFreeDriving);
    for (int i = 0; i < 60; ++i) host.frame(1.0f / 60);
    md::SceneObject* vehicle = w.findWithTag("Player");
    cycle = vehicle->get<game::LoadWatermelon>();
    md::SceneObject* marker = w.objectsNamed("Deliver").front();
    marker->setActive(true);
    deliver = marker->get<md::Collider>();
  }
  /// Starts delivery waits until `n` run, as that many stay reports would.
  void topUp(uint32_t n) {
    deliver->object().setActive(true);  // the first wait to end hid it
    while (cycle->runningRoutines() < n) cycle->onTriggerStay(*deliver);
  }
  static app::HostOptions options() {
    app::HostOptions o;
    o.scenesDir = app::dataDir() + "/scenes";
    return o;
  }
};

void FreeDrivingFrameWithDeliveryWaits(benchmark::State& state) {
  FreeDriving scene;
  const auto waits = static_cast<uint32_t>(state.range(0));
  scene.topUp(waits);
  for (auto _ : state) {
    scene.host.frame(1.0f / 60);
    if (scene.cycle->runningRoutines() < waits) {
      state.PauseTiming();
      scene.topUp(waits);
      state.ResumeTiming();
    }
  }
  state.counters["waits"] = static_cast<double>(waits);
}
BENCHMARK(FreeDrivingFrameWithDeliveryWaits)->Arg(0)->Arg(250)->Arg(1250);

}  // namespace
