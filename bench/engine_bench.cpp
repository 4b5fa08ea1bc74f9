// The engine's per-frame costs: dispatch of every-frame steps against a plain loop of
// virtual calls; name and tag lookups that hit, miss, or find a shared tag behind hidden
// objects; and objects spawned and removed every frame in a crowded world against an
// empty one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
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

// A component with no every-frame steps, like most of a scene's.
class Prop : public md::Component {
 public:
  static void describe(md::TypeBuilder<Prop>&) {}
  int value = 0;
};

struct Bench {
  md::TypeRegistry registry;
  md::MemoryStore store;
  md::DebugLog log;
  std::unique_ptr<md::World> world;
  Bench() {
    registry.add<Ticker>("Ticker");
    registry.add<Prop>("Prop");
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

// Looks up 16 names spread over the scene in turn (a tenth of them absent when asked).
template <class Lookup>
void lookups(benchmark::State& state, const char* prefix, bool misses, Lookup lookup) {
  Bench b;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    md::SceneObject& o = b.world->createObject(numbered("Object", i));
    o.setTag(numbered("Tag", i));
  }
  std::vector<std::string> targets;
  for (int k = 0; k < 16; ++k) targets.push_back(numbered(prefix, k * n / 16 + (misses ? n : 0)));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup(*b.world, targets[k]));
    k = (k + 1) % targets.size();
  }
}

void FindByName(benchmark::State& state) {
  lookups(state, "Object", false, [](md::World& w, const std::string& name) { return w.find(name); });
}
BENCHMARK(FindByName)->Arg(100)->Arg(10000);

void FindByNameMissing(benchmark::State& state) {
  lookups(state, "Object", true, [](md::World& w, const std::string& name) { return w.find(name); });
}
BENCHMARK(FindByNameMissing)->Arg(100)->Arg(10000);

void FindByTag(benchmark::State& state) {
  lookups(state, "Tag", false, [](md::World& w, const std::string& tag) { return w.findWithTag(tag); });
}
BENCHMARK(FindByTag)->Arg(100)->Arg(10000);

// A tag that 100,000 objects share, all hidden but the newest, against the same tag whose
// oldest object is shown: finding the shown one must not walk the hidden ones.
void FindSharedTagBehindHidden(benchmark::State& state) {
  Bench behind, ahead;
  for (Bench* b : {&behind, &ahead}) {
    md::World::Batch batch(*b->world);
    for (int i = 0; i < 100000; ++i) batch.create(numbered("Crowd", i)).setTag("Crowd");
    batch.commit();
  }
  for (md::SceneObject* o : behind.world->objects()) o->setActive(false);
  behind.world->objects().front();
  md::SceneObject* last = nullptr;
  for (md::SceneObject* o : behind.world->objects()) last = o;
  last->setActive(true);
  bench::compare(
      state, 2.0, [&] { benchmark::DoNotOptimize(behind.world->findWithTag("Crowd")); },
      [&] { benchmark::DoNotOptimize(ahead.world->findWithTag("Crowd")); }, 256);
}
BENCHMARK(FindSharedTagBehindHidden);

// 1,000 objects (default tag, one shared name, a component each) spawned every frame and
// removed the frame after, among 100,000 others, against the same in an empty world.
void SpawnAndRemoveEveryFrame(benchmark::State& state) {
  struct Churn {
    Bench b;
    std::vector<md::SceneObject*> spawned;
    explicit Churn(int others) {
      md::World::Batch batch(*b.world);
      for (int i = 0; i < others; ++i) batch.create(numbered("Object", i)).add<Prop>();
      batch.commit();
      b.world->frame(1.0f / 60);
    }
    void frame() {
      for (md::SceneObject* o : spawned) b.world->remove(*o);
      spawned.clear();
      for (int i = 0; i < 1000; ++i) {
        md::SceneObject& o = b.world->createObject("Spawned");
        o.add<Prop>();
        spawned.push_back(&o);
      }
      b.world->frame(1.0f / 60);
    }
  };
  Churn crowded(100000), empty(0);
  bench::compare(state, 2.0, [&] { crowded.frame(); }, [&] { empty.frame(); }, 4);
  state.counters["objects"] = static_cast<double>(crowded.b.world->objects().size());
}
BENCHMARK(SpawnAndRemoveEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
