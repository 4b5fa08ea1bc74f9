// Contacts never make a car faster: over every ramp and every kerb of free driving, at 0 to
// 140 km/h and several angles, the light pick-up coasting (no throttle) is never faster after
// the contact than its speed before and the height it lost can explain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265f;
// m/s a car may gain beyond what gravity gives: its springs letting go after a hard press.
constexpr float kSpringSlack = 0.5f;

struct Approach {
  md::Vec3 start;
  float heading;  // degrees about up
  float kmh;
};

class ContactEnergy : public ::testing::Test {
 protected:
  void SetUp() override {
    app::HostOptions o;
    o.scenesDir = MD_TEST_DIR "/../scenes";
    host_ = std::make_unique<app::GameHost>(o);
    host_->start();
    host_->world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 1;
    host_->world().openScene(4);
    frames(30);
    car_ = host_->world().findWithTag("Player");
    ASSERT_TRUE(car_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host_->frame(kFrame);
  }
  md::Vec3 velocity() const { return car_->get<md::RigidBody>()->velocity(); }

  // The most speed (m/s) gained beyond what the drop explains over `seconds` of coasting.
  float excess(const Approach& a, float seconds) {
    car_->setPosition(a.start);
    car_->setRotation(md::euler(0, a.heading, 0));
    car_->get<md::RigidBody>()->setVelocity({0, 0, 0});
    frames(20);  // on its springs
    const float rad = a.heading * kPi / 180;
    car_->get<md::RigidBody>()->setVelocity(md::Vec3(std::sin(rad), 0, std::cos(rad)) * (a.kmh / 3.6f));
    frames(1);
    const float v0 = glm::length(velocity()), y0 = car_->position().y;
    float worst = 0;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      frames(1);
      const float allowed = std::sqrt(std::max(0.0f, v0 * v0 + 2 * kGravity * (y0 - car_->position().y)));
      worst = std::max(worst, glm::length(velocity()) - allowed);
    }
    return worst;
  }

  std::unique_ptr<app::GameHost> host_;
  md::SceneObject* car_ = nullptr;
};

std::string describe(const std::string& what, const Approach& a) {
  return what + " at " + std::to_string(static_cast<int>(a.kmh)) + " km/h heading " +
         std::to_string(static_cast<int>(a.heading));
}

TEST_F(ContactEnergy, NoRampMakesACoastingCarFaster) {
  int ramps = 0;
  for (const char* name : {"StreetRamp", "Ramp1", "Ramp2", "Ramp3", "Ramp4"}) {
    md::SceneObject* ramp = host_->world().find(name);
    ASSERT_TRUE(ramp) << name;
    ++ramps;
    const md::Vec3 up = ramp->rotation() * md::Vec3(0, 0, 1);
    const float heading = std::atan2(up.x, up.z) * 180 / kPi;
    for (float angle : {0.f, 25.f, -25.f})
      for (float kmh : {0.f, 35.f, 70.f, 105.f, 140.f}) {
        // 12 m before the middle of the ramp's foot, heading for its middle.
        const float rad = (heading + angle) * kPi / 180;
        const md::Vec3 dir{std::sin(rad), 0, std::cos(rad)};
        const Approach a{ramp->position() + up * 6.0f - dir * 18.0f + md::Vec3(0, 0.05f, 0), heading + angle, kmh};
        EXPECT_LT(excess(a, 2.5f), kSpringSlack) << describe(name, a);
      }
  }
  EXPECT_EQ(ramps, 5);
}

TEST_F(ContactEnergy, NoKerbMakesACoastingCarFaster) {
  std::vector<md::SceneObject*> kerbs;
  for (md::SceneObject* o : host_->world().objects()) {
    const std::string& n = o->name();
    const auto k = n.find("Kerb");
    if (k != std::string::npos && k + 4 < n.size() && (n[k + 4] >= '0' && n[k + 4] <= '9') &&
        n.find_first_of("LR", k + 4) != std::string::npos)
      kerbs.push_back(o);
  }
  ASSERT_GT(kerbs.size(), 50u);
  const float speeds[] = {35, 70, 105, 140};
  const float angles[] = {20, 45, 70};
  int i = 0;
  for (md::SceneObject* kerb : kerbs) {
    // The road lies right of a left kerb (its line's left) and left of a right one.
    const std::string& n = kerb->name();
    const bool left = n[n.find_first_of("LR", n.find("Kerb") + 4)] == 'L';
    const md::Vec3 along = kerb->rotation() * md::Vec3(0, 0, 1);
    const md::Vec3 right{along.z, 0, -along.x};
    const md::Vec3 towardKerb = left ? -right : right;
    for (int pass = 0; pass < 2; ++pass, ++i) {
      const float kmh = speeds[i % 4], angle = angles[(i / 4) % 3] * kPi / 180;
      const md::Vec3 dir = along * std::cos(angle) + towardKerb * std::sin(angle);
      md::Vec3 start = kerb->position() - towardKerb * 3.0f - along * (3.0f * std::cos(angle) / std::sin(angle));
      start.y = 0.05f;
      const Approach a{start, std::atan2(dir.x, dir.z) * 180 / kPi, kmh};
      EXPECT_LT(excess(a, 1.0f), kSpringSlack) << describe(kerb->path(), a);
    }
  }
}

}  // namespace
