// A free-driving frame as the desktop runs it, drawn offscreen at 1280 x 720 (Mesa), the
// player's vehicle driving in circles under the chase camera: the game's logic (every step
// of the frame) and the drawing timed apart, with the draw calls and meshes of the picture. The logic should stay within 5% of the frame and the picture
// under 200 draw calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/host/game_host.h"
#include "app/runner/screen.h"
#include "game/progress/select_car_final.h"
#include "platform/render/renderer.h"

namespace {

constexpr int kFreeDriving = 4;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void FreeDrivingFrame(benchmark::State& state, int width, int height, int vehicle) {
  std::unique_ptr<app::Screen> screen;
  try {
    screen = std::make_unique<app::Screen>(width, height);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  app::HostOptions o;
  o.scenesDir = app::dataDir() + "/scenes";
  app::GameHost host(o);
  host.start();
  host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = vehicle;
  host.world().openScene(kFreeDriving);
  // Throttle and a little steering: the vehicle drives round in circles for as long as it takes.
  host.world().input().keyDown("W");
  host.world().input().keyDown("D");
  md::Renderer& renderer = screen->renderer();
  renderer.setFinishEachFrame(true);  // the drawing's time includes the GPU's
  for (int i = 0; i < 30; ++i) {
    host.frame(1.0f / 60);
    renderer.snapshot(host.world(), host.world().time().interpolation);
  }

  double logic = 0, render = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    host.frame(1.0f / 60);
    logic += msSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    renderer.snapshot(host.world(), host.world().time().interpolation);
    render += msSince(t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["logic_ms"] = logic / n;
  state.counters["render_ms"] = render / n;
  state.counters["logic_share_pct"] = 100 * logic / (logic + render);
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["meshes_drawn"] = renderer.stats().instances;
  state.counters["triangles"] = renderer.stats().triangles;
  state.counters["objects"] = static_cast<double>(host.world().objects().size());
}
// The desktop's window; and the phone the web build is measured on, 844 x 390 points at 3
// pixels each, in the vehicle the web benchmark drives (web/bench.mjs, docs/web.md).
const bool registered = [] {
  benchmark::RegisterBenchmark("FreeDrivingFrameAt720p", FreeDrivingFrame, 1280, 720, 3)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("FreeDrivingFrameAtPhoneSize", FreeDrivingFrame, 2532, 1170, 1)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  return true;
}();

}  // namespace
