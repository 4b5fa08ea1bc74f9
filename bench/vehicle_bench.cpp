// The vehicle controller's share of a physics step: the real police-chase scene with the
// player's vehicle and three police cars driving on their own, against the same scene with
// the four as plain boxes (their vehicle, input and automatic driving switched off, every
// body kept awake as a vehicle's is). docs/vehicles.md has the figures.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>

#include "app/host/game_host.h"
#include "app/host/machine_driver.h"
#include "bench_support.h"
#include "game/progress/load_car_selected.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"
#include "platform/vehicle/vehicle_input.h"
#include "platform/vehicle/vehicle_ray.h"

namespace {

constexpr int kPoliceChase = 3;
constexpr int kAllPoliceShown = 3;

// The police chase with vehicle 1 and Police1..Police3, driving or as boxes, run a second.
struct PoliceChase {
  app::GameHost host;
  md::PhysicsWorld* physics = nullptr;
  bool ok = false;  // the player and the three police cars are there
  explicit PoliceChase(bool driving) : host(options()) {
    host.start();
    // The spawn pattern that shows all three police cars (the stored pattern may hide some).
    host.world().store().setInt("policespawn", kAllPoliceShown);
    host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 1;
    host.world().openScene(kPoliceChase);
    physics = md::PhysicsWorld::in(host.world());
    std::vector<md::SceneObject*> cars{host.world().findWithTag("Player")};
    for (const char* name : {"Police1", "Police2", "Police3"}) cars.push_back(host.world().find(name));
    ok = std::find(cars.begin(), cars.end(), nullptr) == cars.end();
    if (!ok) return;
    for (md::SceneObject* car : cars) {
      if (auto* ai = car->get<md::VehicleAI>()) ai->setEnabled(driving);
      if (!driving) {
        car->get<md::Vehicle>()->setEnabled(false);
        if (auto* input = car->get<md::VehicleInput>()) input->setEnabled(false);
      }
    }
    for (int i = 0; i < 60; ++i) host.frame(1.0f / 60);
    if (!driving)
      for (md::SceneObject* car : cars) physics->bulletBody(*car->get<md::RigidBody>())->setActivationState(DISABLE_DEACTIVATION);
  }
  static app::HostOptions options() {
    app::HostOptions o;
    o.scenesDir = app::dataDir() + "/scenes";
    return o;
  }
};

void PoliceChaseStep(benchmark::State& state, bool driving) {
  PoliceChase scene(driving);
  if (!scene.ok) {
    state.SkipWithError("the police chase lacks the player or one of Police1..Police3");
    return;
  }
  for (auto _ : state) scene.physics->fixedPhase(md::PhysicsWorld::kFixedStep);
  state.counters["objects"] = static_cast<double>(scene.host.world().objects().size());
}

void PoliceChaseStepFourVehicles(benchmark::State& state) { PoliceChaseStep(state, true); }
BENCHMARK(PoliceChaseStepFourVehicles);

void PoliceChaseStepFourBoxes(benchmark::State& state) { PoliceChaseStep(state, false); }
BENCHMARK(PoliceChaseStepFourBoxes);

}  // namespace

namespace {

// One vehicle ray in the police chase (its triggers, cells of scenery, the other cars):
// the wheel rays and whiskers of every car, cast as the vehicle controller casts them,
// against Bullet's own closest-hit ray test on the same segments, which sees triggers too.
void VehicleRayInPoliceChase(benchmark::State& state) {
  PoliceChase scene(true);
  if (!scene.ok) {
    state.SkipWithError("the police chase lacks the player or one of Police1..Police3");
    return;
  }
  const btCollisionWorld& world = scene.physics->bulletWorld();
  std::vector<std::pair<btVector3, btVector3>> rays;
  for (md::SceneObject* car : scene.host.world().findAllWithTag("Police")) {
    const btVector3 p(car->position().x, car->position().y, car->position().z);
    for (float dx : {-0.8f, 0.8f})
      for (float dz : {-1.3f, 1.3f}) rays.emplace_back(p + btVector3(dx, 0.5f, dz), p + btVector3(dx, -0.6f, dz));
    for (float side : {-0.4f, 0.0f, 0.4f}) rays.emplace_back(p + btVector3(0, 0.6f, 0), p + btVector3(side * 20, 0.6f, 25));
  }
  const std::vector<const btCollisionObject*> skip;
  std::size_t i = 0;
  int hits = 0;
  bench::compare(
      state, 1.0,
      [&] {
        md::VehicleRayHit hit;
        const auto& [from, to] = rays[i++ % rays.size()];
        hits += md::castVehicleRay(*scene.physics, skip, md::PhysicsWorld::kAllLayers, from, to, hit) ? 1 : 0;
      },
      [&] {
        const auto& [from, to] = rays[i++ % rays.size()];
        btCollisionWorld::ClosestRayResultCallback cast(from, to);
        world.rayTest(from, to, cast);
        hits += cast.hasHit() ? 1 : 0;
      });
  state.counters["rays"] = static_cast<double>(rays.size());
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(VehicleRayInPoliceChase);

}  // namespace

namespace {

// How the chase scales: the police chase with its own three police cars hidden and `n` more
// let loose on a grid behind the player, tagged "Police" and pursuing it; the mean of a
// fixed 20 s of physics steps from their start, the same stretch of the chase for every
// `n`. Linear is flat `us_per_car`.
enum class Crowd {
  PoliceAtParkedPlayer,   // police cars as the scene builds them, round a player that stands
  PickUpsAtParkedPlayer,  // the world measured before: copies of the player's own pick-up (its bed,
                          // load bed and radar trigger), automatic driving added
  PoliceAfterDriver,      // police cars after a player driven round the chase route
};
constexpr int kMeasuredSteps = 1000;

void PoliceChaseStepWith(benchmark::State& state, Crowd crowd) {
  PoliceChase scene(false);
  if (!scene.ok) {
    state.SkipWithError("the police chase lacks the player or one of Police1..Police3");
    return;
  }
  md::World& world = scene.host.world();
  for (const char* name : {"Police1", "Police2", "Police3"})
    if (md::SceneObject* p = world.find(name)) p->setActive(false);
  md::SceneObject* player = world.findWithTag("Player");
  player->get<md::Vehicle>()->setEnabled(true);
  md::SceneObject* spawner = world.find("CarSpawner");
  const auto* loader = spawner ? spawner->get<game::LoadCarSelected>() : nullptr;
  const auto file = md::parseSceneFile(app::dataDir() + "/scenes/police_chase.json", scene.host.registry());
  const auto police = file->templates.find("PoliceCar");
  const md::Template* copied = crowd == Crowd::PickUpsAtParkedPlayer
                                   ? (loader ? loader->Vehicle[1].get() : nullptr)
                                   : (police != file->templates.end() ? police->second.get() : nullptr);
  if (!copied) {
    state.SkipWithError("no vehicle template to copy");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const md::Vec3 at = player->position() + md::Vec3(static_cast<float>(i % 8) * 6 - 21, 0.5f, -12 - static_cast<float>(i / 8) * 9);
    md::SceneObject& car = world.instantiate(*copied, at, player->rotation());
    car.setTag("Police");
    for (const auto& c : car.components())
      if (c->typeName() == "PlayerVehicle" || c->typeName() == "VehicleInput" || c->typeName() == "Coins") c->setEnabled(false);
    auto* ai = car.get<md::VehicleAI>();
    if (!ai) ai = &car.add<md::VehicleAI>();
    ai->targetTag = "Player";
    ai->setEnabled(true);
  }
  if (crowd == Crowd::PoliceAfterDriver) {
    md::SceneObject* route = world.find("ChaseRoute");
    if (!route) {
      state.SkipWithError("no ChaseRoute");
      return;
    }
    // Faster than the police can go round the bends, slower than they cruise: they close on
    // it on the straights and bump it.
    if (const std::string fault = app::takeTheWheel(*player, *route, 80, 45); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
  }
  for (int i = 0; i < 60; ++i) scene.host.frame(1.0f / 60);
  double ns = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.physics->fixedPhase(md::PhysicsWorld::kFixedStep);
    ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
  const double us = ns / static_cast<double>(state.iterations()) / 1000;
  state.counters["step_us"] = us;
  state.counters["us_per_car"] = n > 0 ? us / n : 0;
  // How the crowd ended: cars within touching reach of the player, and pairs in contact.
  int near = 0;
  for (md::SceneObject* car : world.findAllWithTag("Police"))
    if (car->get<md::VehicleAI>() && car->activeInHierarchy() && glm::length(car->position() - player->position()) < 6) ++near;
  int touching = 0;
  const btDispatcher& dispatcher = *scene.physics->bulletWorld().getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    if (const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  state.counters["near_player"] = near;
  state.counters["contact_pairs"] = touching;
}

void PoliceChaseStepWithCars(benchmark::State& state) { PoliceChaseStepWith(state, Crowd::PoliceAtParkedPlayer); }
BENCHMARK(PoliceChaseStepWithCars)->ArgName("police")->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(kMeasuredSteps);

void PoliceChaseStepWithPickUps(benchmark::State& state) { PoliceChaseStepWith(state, Crowd::PickUpsAtParkedPlayer); }
BENCHMARK(PoliceChaseStepWithPickUps)->ArgName("police")->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(kMeasuredSteps);

void PoliceChaseStepAfterDriver(benchmark::State& state) { PoliceChaseStepWith(state, Crowd::PoliceAfterDriver); }
BENCHMARK(PoliceChaseStepAfterDriver)->ArgName("police")->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(kMeasuredSteps);

}  // namespace
