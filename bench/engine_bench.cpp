// The engine's per-frame costs: dispatch of every-frame steps against a plain loop of
// virtual calls, and name and tag lookups in small and large scenes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/store/memory_store.h"

namespace {

class Ticker : public md::Component {
 public:
  static void describe(md::TypeBuilder<Ticker>&) {}
  void onUpdate() override { ++ticks; }
  int ticks = 0;
};

struct Bench {
  md::TypeRegistry registry;
  md::MemoryStore store;
  md::DebugLog log;
  std::unique_ptr<md::World> world;
  Bench() {
    registry.add<Ticker>("Ticker");
    md::Services s;
    s.store = &store;
    s.log = &log;
    world = std::make_unique<md::World>(registry, s);
  }
};

void FrameDispatch(benchmark::State& state) {
  Bench b;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) b.world->createObject("Object" + std::to_string(i)).add<Ticker>();
  b.world->frame(1.0f / 60);  // first frame runs onStart for all
  for (auto _ : state) b.world->frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(FrameDispatch)->Arg(10000);

// The same objects' every-frame steps called in a plain loop of virtual calls: the floor
// the engine's dispatch is measured against.
void PlainVirtualLoop(benchmark::State& state) {
  Bench b;
  const int n = static_cast<int>(state.range(0));
  std::vector<md::Component*> items;
  for (int i = 0; i < n; ++i) items.push_back(&b.world->createObject("Object" + std::to_string(i)).add<Ticker>());
  for (auto _ : state) {
    for (md::Component* c : items) c->onUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(PlainVirtualLoop)->Arg(10000);

// Names of one width, so the figures compare scene sizes and not name lengths.
std::string numbered(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%05d", prefix, i);
  return buf;
}

// Looks up 16 names spread over the scene in turn.
template <class Lookup>
void lookups(benchmark::State& state, const char* prefix, Lookup lookup) {
  Bench b;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    md::SceneObject& o = b.world->createObject(numbered("Object", i));
    o.setTag(numbered("Tag", i));
  }
  std::vector<std::string> targets;
  for (int k = 0; k < 16; ++k) targets.push_back(numbered(prefix, k * n / 16));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup(*b.world, targets[k]));
    k = (k + 1) % targets.size();
  }
}

void FindByName(benchmark::State& state) {
  lookups(state, "Object", [](md::World& w, const std::string& name) { return w.find(name); });
}
BENCHMARK(FindByName)->Arg(100)->Arg(10000);

void FindByTag(benchmark::State& state) {
  lookups(state, "Tag", [](md::World& w, const std::string& tag) { return w.findWithTag(tag); });
}
BENCHMARK(FindByTag)->Arg(100)->Arg(10000);

}  // namespace
