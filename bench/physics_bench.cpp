// Physics step costs, each against a baseline in the same run: raw Bullet holding the same
// bodies and colliders (read for trigger overlaps and new contacts as a plain user would),
// or, for static scenery, the same step without it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "bench_support.h"
#include "game/progress/select_car_final.h"
#include "game/register_game.h"
#include "platform/core/settings.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/triangle_mesh_collider.h"
#include "platform/register_platform.h"
#include "platform/scene/scene_library.h"
#include "platform/store/memory_store.h"

namespace {

// As the engine sets its hulls' margin (platform/physics/mesh_collider.cpp).
constexpr float kHullMargin = 0.005f;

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

// Raw Bullet holding what the engine's world holds: each static collider at its pose, each
// rigid body with its solids in a compound at their poses in the body, kinematic bodies and
// triggers riding on a body carried along after each step as the engine carries them.
struct Mirror {
  struct Rider {
    btCollisionObject* object;
    btRigidBody* on;
    btTransform relative;
  };
  std::vector<Rider> riders;
  std::map<const md::RigidBody*, btRigidBody*> bodies;
  int unmirrored = 0;

  static std::unique_ptr<btCollisionShape> shapeOf(const md::Collider& c, bench::RawWorld& raw) {
    if (auto* b = dynamic_cast<const md::BoxCollider*>(&c))
      return std::make_unique<btBoxShape>(btVector3(b->size.x, b->size.y, b->size.z) * 0.5f);
    if (auto* s = dynamic_cast<const md::SphereCollider*>(&c)) return std::make_unique<btSphereShape>(s->radius);
    if (auto* k = dynamic_cast<const md::CapsuleCollider*>(&c))
      return std::make_unique<btCapsuleShape>(k->radius, std::max(0.0f, k->height - 2 * k->radius));
    if (auto* h = dynamic_cast<const md::MeshCollider*>(&c)) {
      // A hull round the same points, with the same margin as the engine gives its hulls.
      auto hull = std::make_unique<btConvexHullShape>();
      for (const md::Vec3& v : h->vertices) hull->addPoint(btVector3(v.x, v.y, v.z), false);
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      return hull;
    }
    if (auto* t = dynamic_cast<const md::TriangleMeshCollider*>(&c)) {
      btTriangleMesh* mesh = raw.keep(std::make_unique<btTriangleMesh>());
      auto at = [&](int32_t i) {
        const md::Vec3& v = t->vertices[static_cast<std::size_t>(i)];
        return btVector3(v.x, v.y, v.z);
      };
      for (const auto& tri : t->triangles) mesh->addTriangle(at(tri[0]), at(tri[1]), at(tri[2]));
      return std::make_unique<btBvhTriangleMeshShape>(mesh, true);
    }
    return nullptr;
  }
  static btTransform pose(const md::SceneObject& o, md::Vec3 center = {0, 0, 0}) {
    const md::Vec3 p = o.position();
    const md::Quat q = o.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)) *
           btTransform(btQuaternion::getIdentity(), btVector3(center.x, center.y, center.z));
  }

  Mirror(md::World& world, bench::RawWorld& raw) {
    std::map<const md::RigidBody*, btCompoundShape*> compounds;
    std::vector<std::pair<const md::Collider*, const md::RigidBody*>> triggers;
    std::vector<const md::RigidBody*> order;
    for (md::SceneObject* o : world.objects())
      for (const auto& comp : o->components()) {
        auto* c = dynamic_cast<const md::Collider*>(comp.get());
        if (!c || !c->isLive()) continue;
        const md::RigidBody* body = c->attachedBody();
        if (c->isTrigger) {
          triggers.emplace_back(c, body);
          continue;
        }
        auto shape = shapeOf(*c, raw);
        if (!shape) {
          ++unmirrored;
          continue;
        }
        btCollisionShape* kept = raw.keep(std::move(shape));
        if (!body) {
          raw.addStatic(kept, pose(*o, c->center));
          continue;
        }
        if (!compounds.count(body)) {
          compounds[body] = static_cast<btCompoundShape*>(raw.keep(std::make_unique<btCompoundShape>(false)));
          order.push_back(body);
        }
        compounds[body]->addChildShape(pose(body->object()).inverse() * pose(*o, c->center), kept);
      }
    for (const md::RigidBody* body : order) {
      btRigidBody* rb = raw.addBody(compounds[body], body->isKinematic ? 0 : body->mass, pose(body->object()));
      if (body->isKinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
      }
      bodies[body] = rb;
    }
    // Kinematic bodies under another body ride on it, as the engine moves them with it.
    for (const md::RigidBody* body : order) {
      if (!body->isKinematic || !body->object().parent()) continue;
      for (const md::SceneObject* up = body->object().parent(); up; up = up->parent())
        if (const auto* carrier = up->get<md::RigidBody>(); carrier && bodies.count(carrier)) {
          riders.push_back({bodies[body], bodies[carrier], pose(carrier->object()).inverse() * pose(body->object())});
          break;
        }
    }
    for (const auto& [c, body] : triggers) {
      auto shape = shapeOf(*c, raw);
      if (!shape) {
        ++unmirrored;
        continue;
      }
      btCollisionObject* t = raw.addTrigger(raw.keep(std::move(shape)), pose(c->object(), c->center));
      if (body && bodies.count(body))
        riders.push_back({t, bodies[body], pose(body->object()).inverse() * pose(c->object(), c->center)});
    }
  }
  /// After a step: what rides on a body follows it.
  void carry(bench::RawWorld& raw) {
    for (const Rider& r : riders) {
      r.object->setWorldTransform(r.on->getWorldTransform() * r.relative);
      raw.world().updateSingleAabb(r.object);
    }
  }
};

// The free-driving scene with vehicle 3 driving through the row of stored coins and back
// as a body given its speed at every step (its vehicle controller, driving input and coin
// collector switched off, so the coins stay and every pass reports their contacts),
// against raw Bullet holding the same bodies and colliders.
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
  for (const auto& c : car->components())
    if (c->typeName() == "Vehicle" || c->typeName() == "VehicleInput" || c->typeName() == "Coins") c->setEnabled(false);
  car->add<BeginCounter>();
  car->setPosition({-150, 0.05f, 60});
  car->setRotation(md::identity());
  e.step();

  bench::RawWorld raw;
  Mirror mirror(*e.world, raw);
  Drive d{car, mirror.bodies.at(car->get<md::RigidBody>())};
  d.rawCar->setActivationState(DISABLE_DEACTIVATION);
  auto rawStep = [&] {
    d.raw(raw);
    mirror.carry(raw);
  };
  for (int i = 0; i < 50; ++i) {
    d.ours(e);
    rawStep();
  }
  const long oursBefore = car->get<BeginCounter>()->begins;
  const long rawBefore = raw.triggerBegins();
  bench::compare(state, 2.0, [&] { d.ours(e); }, rawStep);
  const double n = static_cast<double>(state.iterations()) * 32;
  state.counters["ours_begins_per_kstep"] = static_cast<double>(car->get<BeginCounter>()->begins - oursBefore) * 1000 / n;
  state.counters["raw_begins_per_kstep"] = static_cast<double>(raw.triggerBegins() - rawBefore) * 1000 / n;
  state.counters["bodies"] = static_cast<double>(mirror.bodies.size());
  state.counters["unmirrored"] = mirror.unmirrored;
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
    // The fair form of a static trigger in Bullet: asleep, so its bounds are not recomputed
    // at every step (the car's own activity still has the pair tested).
    raw.addTrigger(raw.keep(std::make_unique<btSphereShape>(1)), btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)))
        ->setActivationState(ISLAND_SLEEPING);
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
  if (state.range(0) == 0) {
    bench::compare(state, 1.1, [&] { a.ours(with); }, [&] { b.ours(without); });
  } else {
    // Raw Bullet holding the same 4,000 boxes as static objects, the ground and the car.
    bench::RawWorld raw;
    addRawGround(raw);
    btCollisionShape* rawBox = raw.keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    for (md::SceneObject* o : with.world->objects())
      if (o->name() == "Box")
        raw.addStatic(rawBox, btTransform(btQuaternion::getIdentity(), btVector3(o->position().x, o->position().y, o->position().z)));
    Drive r{nullptr, addRawCar(raw, start)};
    for (int i = 0; i < 50; ++i) r.raw(raw);
    bench::compare(state, 1.0, [&] { a.ours(with); }, [&] { r.raw(raw); });
  }
  state.counters["static_colliders"] = made;
}
// Against the engine without the scenery (0), and against raw Bullet with the same scenery (1).
BENCHMARK(PhysicsStaticScenery)->ArgName("against_raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
