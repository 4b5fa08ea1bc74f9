// The handling of the eight vehicles, measured on the free-driving road along the x axis (the
// west road, the high street and the east road, 940 m straight): top speed within 25 s of
// full throttle, 0 to 100 km/h, the stop from 100 km/h and the roll from 50 km/h with both
// pedals released. Each within the band docs/vehicles.md gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Measured {
  float topKmh = 0;
  float zeroTo100 = 0;  // seconds; 0: not reached
  float stopFrom100 = 0;
  float coastFrom50 = 0;
};

struct Band {
  int vehicle;
  float topMin, topMax;
  float accelMin, accelMax;  // 0 to 100 km/h, seconds
  float stopMin, stopMax;    // metres from 100 km/h
  float coastMin, coastMax;  // metres from 50 km/h
};

class Handling : public ::testing::Test {
 protected:
  void SetUp() override {
    app::HostOptions o;
    o.scenesDir = MD_TEST_DIR "/../scenes";
    host_ = std::make_unique<app::GameHost>(o);
    host_->start();
  }
  float kmh() const { return glm::length(car_->get<md::RigidBody>()->velocity()) * 3.6f; }
  void frame() { host_->frame(kFrame); }
  // Standing at the west end of the long straight, facing east, settled on its springs.
  void atStart(float x = -455) {
    car_->setPosition({x, 0.05f, 0});
    car_->setRotation(md::euler(0, 90, 0));
    car_->get<md::RigidBody>()->setVelocity({0, 0, 0});
    for (int i = 0; i < 60; ++i) frame();
  }
  // Rolling east at `speed` km/h, then `key` held (none: both pedals released) until below 2 km/h.
  float rollOut(float speed, const char* key) {
    atStart(-300);
    car_->get<md::RigidBody>()->setVelocity({speed / 3.6f, 0, 0});
    frame();
    const float x0 = car_->position().x;
    if (key) host_->world().input().keyDown(key);
    for (int i = 0; i < 60 * 60 && kmh() >= 2; ++i) frame();
    if (key) host_->world().input().keyUp(key);
    return car_->position().x - x0;
  }
  Measured measure(int vehicle) {
    host_->world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = vehicle;
    host_->world().openScene(4);
    for (int i = 0; i < 30; ++i) frame();
    car_ = host_->world().findWithTag("Player");
    Measured m;
    atStart();
    host_->world().input().keyDown("W");
    for (int i = 1; i <= 25 * 60 && car_->position().x < 460; ++i) {
      frame();
      if (m.zeroTo100 == 0 && kmh() >= 100) m.zeroTo100 = static_cast<float>(i) * kFrame;
      m.topKmh = std::max(m.topKmh, kmh());
    }
    host_->world().input().keyUp("W");
    m.stopFrom100 = rollOut(100, "S");
    m.coastFrom50 = rollOut(50, nullptr);
    return m;
  }
  std::unique_ptr<app::GameHost> host_;
  md::SceneObject* car_ = nullptr;
};

TEST_F(Handling, EveryVehicleIsWithinItsDocumentedBands) {
  // Bands round the figures measured (docs/vehicles.md): a change of tuning shows here.
  const Band bands[] = {
      {1, 122, 135, 6.5, 9, 36, 48, 55, 75},   {2, 143, 156, 4.5, 7, 34, 46, 55, 75},
      {3, 133, 146, 5.3, 7.5, 35, 47, 55, 75}, {4, 186, 200, 3, 4.8, 29, 41, 55, 75},
      {5, 153, 166, 4.3, 6.5, 37, 49, 55, 75}, {6, 175, 189, 3.2, 5, 35, 47, 55, 75},
      {7, 128, 141, 6.5, 9, 38, 50, 55, 75},   {8, 109, 122, 8.3, 11, 38, 51, 55, 77},
  };

  for (const Band& b : bands) {
    const Measured m = measure(b.vehicle);
    char v[160];
    std::snprintf(v, sizeof v, "vehicle %d: top %.0f km/h, 0-100 %.1f s, stop from 100 %.1f m, coast from 50 %.1f m",
                  b.vehicle, m.topKmh, m.zeroTo100, m.stopFrom100, m.coastFrom50);
    EXPECT_GE(m.topKmh, b.topMin) << v;
    EXPECT_LE(m.topKmh, b.topMax) << v;
    EXPECT_GE(m.zeroTo100, b.accelMin) << v;
    EXPECT_LE(m.zeroTo100, b.accelMax) << v;
    EXPECT_GE(m.stopFrom100, b.stopMin) << v;
    EXPECT_LE(m.stopFrom100, b.stopMax) << v;
    EXPECT_GE(m.coastFrom50, b.coastMin) << v;
    EXPECT_LE(m.coastFrom50, b.coastMax) << v;
  }
}

}  // namespace
