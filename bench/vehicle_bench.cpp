// The vehicle controller's share of a physics step: the real police-chase scene with the
// player's vehicle and three police cars driving on their own, against the same scene with
// the four as plain boxes (their vehicle, input and automatic driving switched off, every
// body kept awake as a vehicle's is). docs/vehicles.md has the figures.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "app/host/game_host.h"
#include "bench_support.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/physics_world.h"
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
        hits += md::castVehicleRay(world, skip, from, to, hit) ? 1 : 0;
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
