// The renderer's gather and culling on the CPU alone, without a GPU: a town of 1,000 still
// meshes round the view, 40 of them moved each frame, and 0, 20,000 or 80,000 more far out of
// view, still or (the second argument) 1,000 of them moving as well. A frame brings the draw
// list up to date and culls the main view, the mirror and a shadow map. The gather should
// cost what moved, not what is there: flat in the meshes out of view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/register_platform.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh_renderer.h"

namespace {

void DrawListGatherAndCull(benchmark::State& state) {
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  md::World world(registry, md::Services{});
  std::vector<md::SceneObject*> near, far;
  for (int i = 0; i < 1000; ++i) {
    md::SceneObject& o = world.createObject("Near");
    o.setPosition({static_cast<float>(i % 40) * 5 - 100, 0.5f, static_cast<float>(i / 40) * 5 - 60});
    o.add<md::MeshRenderer>();
    near.push_back(&o);
  }
  md::SceneObject& farParent = world.createObject("FarAway");
  farParent.setPosition({2000, 0, 2000});
  for (int i = 0; i < state.range(0); ++i) {
    md::SceneObject& o = world.createObject("FarBox", &farParent);
    o.setLocalPosition({static_cast<float>(i % 300) * 3, 0.5f, static_cast<float>(i / 300) * 3});
    o.add<md::MeshRenderer>();
    far.push_back(&o);
  }
  const std::size_t farMoving = std::min<std::size_t>(far.size(), static_cast<std::size_t>(state.range(1)));
  const glm::mat4 view = glm::lookAt(md::Vec3(0, 2, -10), md::Vec3(0, 1, 10), md::Vec3(0, 1, 0));
  const md::Frustum main = md::Frustum::of(glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.3f, 1000.0f) * view);
  const md::Frustum mirror =
      md::Frustum::of(glm::perspective(glm::radians(50.0f), 4.0f, 0.3f, 300.0f) *
                      glm::lookAt(md::Vec3(0, 2, -10), md::Vec3(0, 1.5f, -30), md::Vec3(0, 1, 0)));
  const md::Frustum shadow = md::Frustum::of(
      glm::ortho(-24.0f, 24.0f, -24.0f, 24.0f, 60.0f, 240.0f) *
      glm::lookAt(md::Vec3(0, 150, 0), md::Vec3(0, 0, 0), md::Vec3(0, 0, 1)));
  md::DrawList draws;
  draws.gather(world, 0);
  std::vector<md::SeenInstance> seen;
  double gatherNs = 0, cullNs = 0;
  std::size_t drawn = 0, updated = 0;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    const float t = static_cast<float>(frame) * 0.01f;
    for (std::size_t i = 0; i < 40; ++i) near[i * 25]->setLocalPosition({static_cast<float>(i) * 5 - 100, 0.5f + t, 0});
    for (std::size_t i = 0; i < farMoving; ++i)
      far[i]->setLocalPosition({static_cast<float>(i % 300) * 3, 0.5f + t, static_cast<float>(i / 300) * 3});
    const auto t0 = std::chrono::steady_clock::now();
    draws.gather(world, 0);
    const auto t1 = std::chrono::steady_clock::now();
    seen.clear();
    draws.cull(main, md::DrawSet::kAll, false, seen);
    draws.cull(mirror, md::DrawSet::kAll, false, seen);
    draws.cull(shadow, md::DrawSet::kMoving, true, seen);
    const auto t2 = std::chrono::steady_clock::now();
    gatherNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    cullNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    drawn += seen.size();
    updated += draws.updatedLastGather();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["gather_us"] = gatherNs / n / 1000;
  state.counters["cull_us"] = cullNs / n / 1000;
  state.counters["found"] = static_cast<double>(drawn) / n;
  state.counters["read_again"] = static_cast<double>(updated) / n;
}
BENCHMARK(DrawListGatherAndCull)
    ->ArgNames({"offscreen", "moving_offscreen"})
    ->Args({0, 0})
    ->Args({20000, 0})
    ->Args({80000, 0})
    ->Args({80000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
