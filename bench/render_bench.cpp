// A free-driving frame as the desktop runs it, drawn offscreen at 1280 x 720 (Mesa), the
// player's vehicle driving in circles under the chase camera: the game's logic (every step
// of the frame) and the drawing timed apart, with the draw calls and meshes of the picture,
// without multisampling and with the shipped 4 samples. The logic should stay within 5% of
// the frame and the picture under 200 draw calls. And the renderer's CPU side on its own
// (gathering the world, culling and packing the instances) with many objects out of view.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <sys/resource.h>
#include <memory>

#include "app/desktop/window.h"
#include "app/host/data_dir.h"
#include "app/host/game_host.h"
#include "game/progress/select_car_final.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"

namespace {

constexpr int kFreeDriving = 4;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// CPU time of the whole process (every thread: Mesa's llvmpipe draws on threads of its own),
// which a shared machine's load does not inflate as it does the time on the clock.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// An offscreen 1280 x 720 picture, free driving in vehicle 3 driving in circles.
struct Drive {
  std::unique_ptr<app::Window> window;
  std::unique_ptr<md::Renderer> renderer;
  std::unique_ptr<app::GameHost> host;
  std::string fault;

  explicit Drive(int msaa, bool effects = true, int scene = kFreeDriving, int width = 1280, int height = 720,
                 int vehicle = 3) {
    try {
      app::WindowOptions wo;
      wo.offscreen = true;
      wo.vsync = false;
      wo.width = width;
      wo.height = height;
      window = std::make_unique<app::Window>(wo);
      md::RendererOptions ro;
      ro.dataDir = app::dataDir();
      ro.fontDir = app::fontDir();
      ro.msaaSamples = msaa;
      ro.headlights = ro.skidMarks = ro.dust = effects;
      renderer = std::make_unique<md::Renderer>(ro);
      renderer->setSize(width, height);
    } catch (const std::exception& e) {
      fault = e.what();
      return;
    }
    app::HostOptions o;
    o.scenesDir = app::dataDir() + "/scenes";
    host = std::make_unique<app::GameHost>(o);
    host->start();
    host->world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = vehicle;
    host->world().openScene(scene);
    // Throttle and a little steering: the vehicle drives round in circles for as long as it takes.
    host->world().input().keyDown("W");
    host->world().input().keyDown("D");
  }
  ~Drive() {
    host.reset();
    renderer.reset();  // its GL objects go while the context still exists
    window.reset();
  }
  void frame() {
    host->frame(1.0f / 60);
    renderer->snapshot(host->world(), host->world().time().interpolation);
  }
};

void freeDrivingFrame(benchmark::State& state, Drive& d) {
  if (!d.fault.empty()) {
    state.SkipWithError(d.fault.c_str());
    return;
  }
  md::Renderer& renderer = *d.renderer;
  renderer.setFinishEachFrame(true);  // the drawing's time includes the GPU's
  for (int i = 0; i < 30; ++i) d.frame();

  double logic = 0, render = 0, gather = 0, shadowPasses = 0;
  const double cpu0 = processCpuMs();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.host->frame(1.0f / 60);
    logic += msSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    renderer.snapshot(d.host->world(), d.host->world().time().interpolation);
    render += msSince(t1);
    gather += renderer.stats().gatherMs;
    shadowPasses += renderer.stats().shadowPasses;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["logic_ms"] = logic / n;
  state.counters["render_ms"] = render / n;
  state.counters["fps"] = 1000 * n / (logic + render);
  state.counters["process_cpu_ms"] = (processCpuMs() - cpu0) / n;
  state.counters["gather_ms"] = gather / n;
  state.counters["shadow_passes"] = shadowPasses / n;
  state.counters["logic_share_pct"] = 100 * logic / (logic + render);
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["meshes_drawn"] = renderer.stats().instances;
  state.counters["triangles"] = renderer.stats().triangles;
  state.counters["objects"] = static_cast<double>(d.host->world().objects().size());
}

void FreeDrivingFrameAt720p(benchmark::State& state) {
  Drive d(static_cast<int>(state.range(0)), state.range(1) != 0);
  freeDrivingFrame(state, d);
}
// As shipped on llvmpipe (no multisampling, every effect on), with 4 samples, and without the effects.
BENCHMARK(FreeDrivingFrameAt720p)
    ->ArgNames({"msaa", "effects"})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// The phone the web build is measured on, 844 x 390 points at 3 pixels each, in the vehicle
// the web benchmark drives (web/bench.mjs, docs/web.md).
void FreeDrivingFrameAtPhoneSize(benchmark::State& state) {
  Drive d(0, true, kFreeDriving, 2532, 1170, 1);
  freeDrivingFrame(state, d);
}
BENCHMARK(FreeDrivingFrameAtPhoneSize)->Unit(benchmark::kMillisecond);

// The menus drawn at 1280 x 720 (main menu, showroom, level selection): nothing in them
// moves but what the scene animates, so after the first frame they cost no shadow pass.
void MenuFrameAt720p(benchmark::State& state) {
  Drive d(0, true, static_cast<int>(state.range(0)));
  if (!d.fault.empty()) {
    state.SkipWithError(d.fault.c_str());
    return;
  }
  d.renderer->setFinishEachFrame(true);
  for (int i = 0; i < 30; ++i) d.frame();
  double render = 0, shadowPasses = 0;
  for (auto _ : state) {
    d.host->frame(1.0f / 60);
    const auto t0 = std::chrono::steady_clock::now();
    d.renderer->snapshot(d.host->world(), d.host->world().time().interpolation);
    render += msSince(t0);
    shadowPasses += d.renderer->stats().shadowPasses;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["render_ms"] = render / n;
  state.counters["shadow_passes"] = shadowPasses / n;
}
BENCHMARK(MenuFrameAt720p)->ArgName("scene")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The renderer's CPU side in free driving (gather, culling and packing, and issuing the GL
// calls, without waiting for the GPU), with `offscreen` boxes added 2 km away, out of every
// view and shadow map: it should not grow with them.
void RendererCpuWithObjectsOutOfView(benchmark::State& state) {
  Drive d(0);
  if (!d.fault.empty()) {
    state.SkipWithError(d.fault.c_str());
    return;
  }
  md::World& world = d.host->world();
  md::SceneObject& far = world.createObject("FarAway");
  far.setPosition({2000, 0, 2000});
  for (int i = 0; i < state.range(0); ++i) {
    md::SceneObject& o = world.createObject("FarBox", &far);
    o.setLocalPosition({static_cast<float>(i % 300) * 3, 0.5f, static_cast<float>(i / 300) * 3});
    o.add<md::MeshRenderer>();
  }
  for (int i = 0; i < 30; ++i) d.frame();
  double cpu = 0, gather = 0;
  for (auto _ : state) {
    d.host->frame(1.0f / 60);
    const auto t0 = std::chrono::steady_clock::now();
    d.renderer->snapshot(world, world.time().interpolation);
    cpu += msSince(t0);
    gather += d.renderer->stats().gatherMs;
    state.PauseTiming();
    glFinish();  // the GPU's share stays out of the figure
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["renderer_cpu_ms"] = cpu / n;
  state.counters["gather_ms"] = gather / n;
  state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(RendererCpuWithObjectsOutOfView)->ArgName("offscreen")->Arg(0)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
