// One frame of every scene of the build list, headless (every component's steps and the
// frame's physics, no drawing), at 60 frames a second. In the driving scenes vehicle 1 is
// spawned and the machine driver drives it along the scene's stored route, so the frames
// measured are frames of a run: a moving vehicle, its wheel rays, the triggers it meets.
// The figures are in docs/world-generator.md ("Frame cost").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "app/host/machine_driver.h"
#include "game/progress/select_car_final.h"
#include "platform/vehicle/vehicle_ai.h"

namespace {

struct SceneRun {
  int index;
  const char* name;
  const char* route;  // null: nothing to drive
  float cruise;
};

constexpr SceneRun kScenes[] = {
    {0, "MainMenu", nullptr, 0},          {1, "CarSelection", nullptr, 0},       {2, "LevelSelection", nullptr, 0},
    {3, "PoliceChase", "ChaseRoute", 90}, {4, "FreeDriving", "CargoRoute", 60},  {5, "Level1", "Level1Route", 60},
    {6, "Level2", "Level2Route", 60},     {7, "Level3", "Level3Route", 60},      {8, "Level4", "Level4Route", 60},
    {9, "Level5", "Level5Route", 60}};

constexpr float kFrame = 1.0f / 60;
constexpr int kAllPoliceShown = 3;  // the police spawn pattern that shows Police1..Police3
// The most a frame of logic and physics may take on this machine, whatever the scene.
constexpr double kFrameBudgetUs = 1000;

app::HostOptions options() {
  app::HostOptions o;
  o.scenesDir = app::dataDir() + "/scenes";
  return o;
}

void SceneFrame(benchmark::State& state, SceneRun run) {
  auto host = std::make_unique<app::GameHost>(options());
  host->start();
  auto begin = [&] {
    host->world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 1;
    // The chase with all three police cars shown, each driving from the start (in play the
    // intro releases them after its flight).
    host->world().store().setInt("policespawn", kAllPoliceShown);
    host->world().openScene(run.index);
    for (md::SceneObject* police : host->world().findAllWithTag("Police"))
      if (auto* ai = police->get<md::VehicleAI>()) ai->setEnabled(true);
    for (int i = 0; i < 30; ++i) host->frame(kFrame);  // spawned and settled on its springs
    if (!run.route) return;
    md::SceneObject* car = host->world().findWithTag("Player");
    md::SceneObject* route = host->world().find(run.route);
    if (!car || !route) {
      state.SkipWithError("no player vehicle or no route");
      return;
    }
    if (const std::string fault = app::takeTheWheel(*car, *route, run.cruise, 30); !fault.empty())
      state.SkipWithError(fault.c_str());
  };
  begin();
  int frames = 0;
  double ns = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    host->frame(kFrame);
    ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    // A run is a minute or two; start it again rather than measure a vehicle standing at its end.
    if (++frames == 60 * 60) {
      state.PauseTiming();
      begin();
      frames = 0;
      state.ResumeTiming();
    }
  }
  const double frameUs = ns / static_cast<double>(state.iterations()) / 1000;
  state.counters["objects"] = static_cast<double>(host->world().objects().size());
  const std::vector<md::SceneObject*> police = host->world().findAllWithTag("Police");
  state.counters["police_driving"] = static_cast<double>(std::count_if(police.begin(), police.end(), [](md::SceneObject* p) {
    const auto* ai = p->get<md::VehicleAI>();
    return ai && ai->isLive();
  }));
  state.counters["frame_us"] = frameUs;
  state.counters["target_us"] = kFrameBudgetUs;
  state.SetLabel(frameUs <= kFrameBudgetUs ? "within target" : "OVER TARGET");
}

const bool kRegistered = [] {
  for (const SceneRun& run : kScenes)
    benchmark::RegisterBenchmark((std::string("SceneFrame/") + run.name).c_str(), SceneFrame, run)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
