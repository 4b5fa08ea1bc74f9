// Physics step costs, each against a baseline in the same run: raw Bullet holding the same
// bodies and colliders (read for trigger overlaps and new contacts as a plain user would),
// or, for static scenery, the same step without it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "bench_support.h"
#include "game/economy/coins.h"
#include "game/progress/select_car_final.h"
#include "game/register_game.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/register_platform.h"
#include "platform/scene/scene_library.h"
#include "platform/settings/settings.h"
#include "platform/store/memory_store.h"

namespace {

constexpr float kStep = md::PhysicsWorld::kFixedStep;
constexpr int kFreeDriving = 4;

// Counts the trigger contacts its object begins, so a run shows the reports went out.
class BeginCounter : public md::Component {
 public:
  static void describe(md::TypeBuilder<BeginCounter>&) {}
  void onTriggerEnter(md::Collider&) override { ++begins; }
  long begins = 0;
};

// A world of the engine's and the game's types, with physics.
struct Engine {
  md::TypeRegistry registry;
  md::MemoryStore store;
  md::DebugLog log;
  md::Settings settings;
  std::unique_ptr<md::SceneLibrary> scenes;
  std::unique_ptr<md::World> world;
  md::PhysicsWorld* physics = nullptr;

  Engine() {
    md::registerPlatformTypes(registry);
    game::registerGameTypes(registry);
    registry.add<BeginCounter>("BeginCounter");
    md::Services s;
    s.store = &store;
    s.log = &log;
    s.settings = &settings;
    world = std::make_unique<md::World>(registry, s);
    world->setPhysics(std::make_unique<md::PhysicsWorld>(*world));
    physics = md::PhysicsWorld::in(*world);
  }
  void step() { physics->fixedPhase(kStep); }
};

// Drives back and forth along x between -span and span at 10 m/s: the same rule for the
// engine's body and for Bullet's.
float drive(float x, float& direction, float span) {
  if (x > span) direction = -1;
  if (x < -span) direction = 1;
  return 10 * direction;
}

// A car like vehicle 3 (a box on a body), on our side and on Bullet's.
md::SceneObject& addCar(md::World& world, md::Vec3 at) {
  md::World::Batch batch(world);
  md::SceneObject& car = batch.create("Car");
  car.setLocalPosition(at);
  car.setTag("Player");
  car.add<md::RigidBody>().mass = 1300;
  auto& box = car.add<md::BoxCollider>();
  box.size = {2, 1.6f, 4.6f};
  box.center = {0, 0.8f, 0};
  car.add<BeginCounter>();
  batch.commit();
  return car;
}

btRigidBody* addRawCar(bench::RawWorld& raw, md::Vec3 at) {
  auto compound = std::make_unique<btCompoundShape>();
  btCollisionShape* box = raw.keep(std::make_unique<btBoxShape>(btVector3(1, 0.8f, 2.3f)));
  compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), box);
  btRigidBody* body = raw.addBody(raw.keep(std::move(compound)), 1300, btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
  body->setActivationState(DISABLE_DEACTIVATION);
  return body;
}

void addGround(md::World& world) {
  md::World::Batch batch(world);  // fields are read when the collider is switched on
  md::SceneObject& ground = batch.create("Ground");
  ground.setLocalPosition({0, -0.5f, 0});
  ground.add<md::BoxCollider>().size = {400, 1, 400};
  batch.commit();
}

void addRawGround(bench::RawWorld& raw) {
  raw.addStatic(raw.keep(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200))),
                btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
}

// Our car and Bullet's driving the same lane, one step each per iteration.
struct Drive {
  md::SceneObject* car = nullptr;
  btRigidBody* rawCar = nullptr;
  float direction = 1, rawDirection = 1, span = 150;

  void ours(Engine& e) {
    auto& body = *car->get<md::RigidBody>();
    body.setVelocity({drive(car->position().x, direction, span), body.velocity().y, 0});
    e.step();
  }
  void raw(bench::RawWorld& r) {
    const btVector3 v = rawCar->getLinearVelocity();
    rawCar->setLinearVelocity(btVector3(drive(rawCar->getWorldTransform().getOrigin().x(), rawDirection, span), v.y(), 0));
    rawCar->activate(true);
    r.step();
  }
};

// The free-driving scene with vehicle 3 driving through the row of stored coins and back,
// kept awake by its speed; the coins stay (the vehicle's coin collector is switched off),
// so every pass reports their contacts.
void PhysicsFreeDrivingStep(benchmark::State& state) {
  Engine e;
  e.scenes = std::make_unique<md::SceneLibrary>(app::dataDir() + "/scenes");
  e.world->setSceneSource(e.scenes.get());
  e.world->openScene(0);
  e.world->find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 3;
  e.world->openScene(kFreeDriving);
  e.world->frame(1.0f / 60);
  md::SceneObject* car = e.world->findWithTag("Player");
  if (!car) {
    state.SkipWithError("no vehicle in the free-driving scene");
    return;
  }
  car->get<game::Coins>()->setEnabled(false);
  car->add<BeginCounter>();
  const md::Vec3 start{-150, 0.05f, 60};
  car->setPosition(start);

  bench::RawWorld raw;
  addRawGround(raw);
  int triggers = 0;
  for (md::SceneObject* o : e.world->objects()) {
    auto* sphere = o->get<md::SphereCollider>();
    if (!sphere || !sphere->isTrigger || !sphere->isLive()) continue;
    const md::Vec3 p = o->position();
    raw.addTrigger(raw.keep(std::make_unique<btSphereShape>(sphere->radius)),
                   btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    ++triggers;
  }
  Drive d{car, addRawCar(raw, start)};
  for (int i = 0; i < 50; ++i) {
    d.ours(e);
    d.raw(raw);
  }
  const long oursBefore = car->get<BeginCounter>()->begins;
  const long rawBefore = raw.triggerBegins();
  bench::compare(state, 2.0, [&] { d.ours(e); }, [&] { d.raw(raw); });
  car->get<BeginCounter>()->begins -= oursBefore;
  state.counters["triggers"] = triggers;
  state.counters["objects"] = static_cast<double>(e.world->objects().size());
  const double n = static_cast<double>(state.iterations()) * 32;
  state.counters["ours_begins_per_kstep"] = static_cast<double>(car->get<BeginCounter>()->begins) * 1000 / n;
  state.counters["raw_begins_per_kstep"] = static_cast<double>(raw.triggerBegins() - rawBefore) * 1000 / n;
}
BENCHMARK(PhysicsFreeDrivingStep)->Unit(benchmark::kMicrosecond);

// 1,000 sphere triggers in a grid on the ground, one car driving across them.
void PhysicsThousandTriggers(benchmark::State& state) {
  Engine e;
  bench::RawWorld raw;
  addGround(*e.world);
  addRawGround(raw);
  md::World::Batch batch(*e.world);
  md::SceneObject& field = batch.create("Field");
  for (int i = 0; i < 1000; ++i) {
    md::SceneObject& t = batch.create("Trigger" + std::to_string(i), &field);
    const md::Vec3 p{static_cast<float>(i % 50) * 6 - 150, 1, static_cast<float>(i / 50) * 6 - 60};
    t.setLocalPosition(p);
    auto& s = t.add<md::SphereCollider>();
    s.radius = 1;
    s.isTrigger = true;
    raw.addTrigger(raw.keep(std::make_unique<btSphereShape>(1)), btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
  }
  batch.commit();
  const md::Vec3 start{-150, 0.05f, 0};
  Drive d{&addCar(*e.world, start), addRawCar(raw, start)};
  for (int i = 0; i < 50; ++i) {
    d.ours(e);
    d.raw(raw);
  }
  const long before = d.car->get<BeginCounter>()->begins;
  const long rawBefore = raw.triggerBegins();
  bench::compare(state, 3.0, [&] { d.ours(e); }, [&] { d.raw(raw); });
  const double n = static_cast<double>(state.iterations()) * 32;
  state.counters["ours_begins_per_kstep"] = static_cast<double>(d.car->get<BeginCounter>()->begins - before) * 1000 / n;
  state.counters["raw_begins_per_kstep"] = static_cast<double>(raw.triggerBegins() - rawBefore) * 1000 / n;
}
BENCHMARK(PhysicsThousandTriggers)->Unit(benchmark::kMicrosecond);

// 5,000 boxes come to rest on the ground and fall asleep; then each step has nothing to do.
void PhysicsSleepingBoxes(benchmark::State& state) {
  Engine e;
  bench::RawWorld raw;
  addGround(*e.world);
  addRawGround(raw);
  btCollisionShape* rawBox = raw.keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
  md::World::Batch batch(*e.world);
  for (int i = 0; i < 5000; ++i) {
    md::SceneObject& b = batch.create("Box" + std::to_string(i));
    const md::Vec3 p{static_cast<float>(i % 100) * 2 - 100, 0.5f, static_cast<float>(i / 100) * 2 - 50};
    b.setLocalPosition(p);
    b.add<md::RigidBody>();
    b.add<md::BoxCollider>();
    raw.addBody(rawBox, 1, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
  }
  batch.commit();
  for (int i = 0; i < 400; ++i) {
    e.step();
    raw.step();
  }
  int awake = 0;
  for (int i = 0; i < raw.world().getNumCollisionObjects(); ++i) awake += raw.world().getCollisionObjectArray()[i]->isActive();
  bench::compare(state, 1.5, [&] { e.step(); }, [&] { raw.step(); }, 4);
  state.counters["raw_awake"] = awake;
}
BENCHMARK(PhysicsSleepingBoxes)->Unit(benchmark::kMicrosecond);

// 4,000 static box colliders three levels down (block / row / prop / box) in a grid beside
// the lanes a car drives, against the same car and ground without them.
void PhysicsStaticScenery(benchmark::State& state) {
  Engine with, without;
  for (Engine* e : {&with, &without}) addGround(*e->world);
  md::World::Batch batch(*with.world);
  int made = 0;
  for (int block = 0; block < 4; ++block) {
    md::SceneObject& b = batch.create("Block" + std::to_string(block));
    b.setLocalPosition({0, 0, static_cast<float>(block) * 80 - 160});
    for (int row = 0; row < 10; ++row) {
      md::SceneObject& r = batch.create("Row" + std::to_string(row), &b);
      r.setLocalPosition({0, 0, static_cast<float>(row) * 8});
      for (int i = 0; i < 100; ++i, ++made) {
        md::SceneObject& prop = batch.create("Prop" + std::to_string(i), &r);
        prop.setLocalPosition({static_cast<float>(i) * 3 - 150, 0, 0});
        md::SceneObject& box = batch.create("Box", &prop);
        box.setLocalPosition({0, 0.5f, 0});
        box.add<md::BoxCollider>();
      }
    }
  }
  batch.commit();
  // The lane runs between the first two rows of the first block.
  const md::Vec3 start{-150, 0.05f, -156};
  Drive a{&addCar(*with.world, start)}, b{&addCar(*without.world, start)};
  for (int i = 0; i < 50; ++i) {
    a.ours(with);
    b.ours(without);
  }
  bench::compare(state, 1.1, [&] { a.ours(with); }, [&] { b.ours(without); });
  state.counters["static_colliders"] = made;
}
BENCHMARK(PhysicsStaticScenery)->Unit(benchmark::kMicrosecond);

}  // namespace
