// The vehicle controller's share of a physics step: the real police-chase scene with the
// player's vehicle and three police cars driving on their own, against the same scene with
// the four as plain boxes (their vehicle, input and automatic driving switched off, every
// body kept awake as a vehicle's is). docs/vehicles.md has the figures.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include "app/host/game_host.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"
#include "platform/vehicle/vehicle_input.h"

namespace {

constexpr int kPoliceChase = 3;

// The police chase with vehicle 1 and Police1..Police3, driving or as boxes, run a second.
struct PoliceChase {
  app::GameHost host;
  md::PhysicsWorld* physics = nullptr;
  explicit PoliceChase(bool driving) : host(options()) {
    host.start();
    host.world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 1;
    host.world().openScene(kPoliceChase);
    physics = md::PhysicsWorld::in(host.world());
    std::vector<md::SceneObject*> cars{host.world().findWithTag("Player")};
    for (const char* name : {"Police1", "Police2", "Police3"}) cars.push_back(host.world().find(name));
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
  for (auto _ : state) scene.physics->fixedPhase(md::PhysicsWorld::kFixedStep);
  state.counters["objects"] = static_cast<double>(scene.host.world().objects().size());
}

void PoliceChaseStepFourVehicles(benchmark::State& state) { PoliceChaseStep(state, true); }
BENCHMARK(PoliceChaseStepFourVehicles);

void PoliceChaseStepFourBoxes(benchmark::State& state) { PoliceChaseStep(state, false); }
BENCHMARK(PoliceChaseStepFourBoxes);

}  // namespace
