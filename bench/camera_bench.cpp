// One after-frame step of the camera rig in the chase view on the real free-driving scene,
// with occlusion on (a line cast through the scene's physics every step) and, for
// comparison, off; and with the barrier between vehicle and rig, so the cast hits.
#include <benchmark/benchmark.h>

#include "app/host/game_host.h"
#include "game/camera/swipe_camera.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/rigid_body.h"

namespace {

constexpr int kFreeDriving = 4;

struct FreeDrivingRig {
  app::GameHost host;
  game::SwipeCamera* rig = nullptr;
  md::SceneObject* car = nullptr;
  explicit FreeDrivingRig(bool behindBarrier) : host(options()) {
    host.start();
    host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 3;
    host.world().openScene(kFreeDriving);
    car = host.world().findWithTag("Player");
    if (behindBarrier) car->setPosition({-26, 0, 0});
    for (int i = 0; i < 90; ++i) host.frame(1.0f / 60);
    rig = host.world().findWithTag("Cam")->get<game::SwipeCamera>();
  }
  static app::HostOptions options() {
    app::HostOptions o;
    o.scenesDir = app::dataDir() + "/scenes";
    return o;
  }
};

void RigChaseAfterFrame(benchmark::State& state) {
  FreeDrivingRig scene(state.range(1) != 0);
  scene.rig->useOcclusion = state.range(0) != 0;
  scene.car->get<md::RigidBody>()->setVelocity({20, 0, 0});  // read for the speed factor only
  for (auto _ : state) scene.rig->onLateUpdate();
  state.counters["objects"] = static_cast<double>(scene.host.world().objects().size());
}
BENCHMARK(RigChaseAfterFrame)->ArgNames({"occlusion", "occluded"})->Args({0, 0})->Args({1, 0})->Args({1, 1});

}  // namespace
