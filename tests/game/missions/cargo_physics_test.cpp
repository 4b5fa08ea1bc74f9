// The cargo run on real physics with the fixture truck: one piece per visit, the piece
// riding in the bed through normal driving and falling out when the truck rolls over, and
// the delivery cycle with its waits counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "cargo_test_support.h"
#include "platform/core/math.h"

namespace {

using cargotest::CargoScene;

// Counts the stays its object hears in the delivery marker's trigger.
class DeliveryStays : public md::Component {
 public:
  static void describe(md::TypeBuilder<DeliveryStays>&) {}
  void onTriggerStay(md::Collider& other) override { count += other.object().tag() == "Deliver"; }
  int count = 0;
};

class CargoPhysicsTest : public ::testing::Test {
 protected:
  /// Drives the truck into load point 2 and lets the piece settle in the bed.
  void loadAtLoadTwo() {
    s.placeTruck({0, 0.5f, 30});
    s.steps(150);  // three seconds inside the trigger
  }
  /// The piece's position in the truck's axes.
  md::Vec3 inTruck(const md::SceneObject& piece) const {
    return s.truck->inverseTransformDirection(piece.position() - s.truck->position());
  }
  /// Sets the truck's forward speed, keeping what gravity and the ground made of the rest.
  void driveAt(float speed) {
    md::Vec3 v = s.body->velocity();
    s.body->setVelocity({v.x, v.y, speed});
  }

  CargoScene s{true};
};

TEST_F(CargoPhysicsTest, AVisitToALoadPointLoadsOnePieceThatFallsIntoTheBedAndRidesWithTheTruck) {
  // The truck's body and its four bed walls all stay in the trigger: the first stay hides
  // the marker, and the step's other stays from it are not delivered.
  loadAtLoadTwo();
  ASSERT_EQ(s.pieces(), 1);
  md::SceneObject& piece = *s.piece();
  EXPECT_EQ(piece.parent(), s.truck);
  EXPECT_FALSE(s.loads[2]->activeSelf());
  EXPECT_TRUE(s.deliver->activeSelf());
  EXPECT_TRUE(s.arrow->activeSelf());
  EXPECT_EQ(s.pending->pendingmoney, 130);
  const md::Vec3 rest = inTruck(piece);
  EXPECT_NEAR(rest.y, 0.5f + cargotest::kPieceRadius, 0.02f);  // on the bed floor
  EXPECT_NEAR(rest.z, -1.0f, 0.05f);
  EXPECT_EQ(s.tw.device.vibrations(), 0);
  EXPECT_EQ(s.tw.errors(), 0u);
}

TEST_F(CargoPhysicsTest, ThePieceStaysInTheBedThroughNormalDrivingAndFallsOutWhenTheTruckRolls) {
  loadAtLoadTwo();
  md::SceneObject& piece = *s.piece();
  s.placeTruck({60, 0.5f, 0});  // out on open ground; the piece is carried along
  s.steps(25);
  float top = 0;
  // 0 to 15 m/s in 5 s, 2 s at speed, to a stop in 3 s.
  for (int i = 1; i <= 500; ++i) {
    const float t = static_cast<float>(i) * md::PhysicsWorld::kFixedStep;
    const float speed = t < 5 ? 3 * t : t < 7 ? 15 : std::max(0.0f, 15 - 5 * (t - 7));
    driveAt(speed);
    s.steps(1);
    top = std::max(top, s.body->velocity().z);
    const md::Vec3 at = inTruck(piece);
    ASSERT_LT(std::abs(at.x), 0.95f) << "step " << i;
    ASSERT_GT(at.z, -1.95f) << "step " << i;
    ASSERT_LT(at.z, -0.05f) << "step " << i;
    ASSERT_LT(at.y, 1.0f) << "step " << i;
  }
  EXPECT_GT(top, 14.5f);
  EXPECT_EQ(piece.parent(), s.truck);
  EXPECT_EQ(s.tw.device.vibrations(), 0);

  // A roll, as a kerb hit at speed would start one: the piece flies out of the bed.
  btRigidBody* bullet = md::PhysicsWorld::in(*s.tw.world)->bulletBody(*s.body);
  ASSERT_NE(bullet, nullptr);
  s.body->setVelocity({0, 4, 0});
  s.steps(1);
  bullet->setAngularVelocity({0, 0, 9});  // the engine sets no spin: Bullet's own body does
  s.steps(30);
  EXPECT_EQ(s.tw.device.vibrations(), 1);
  ASSERT_EQ(s.pieces(), 1);
  EXPECT_LT(piece.position().y, 0.5f);
  s.steps(150);  // 3 s after it left the bed
  EXPECT_EQ(s.pieces(), 0);
  EXPECT_EQ(s.tw.device.vibrations(), 1);
  EXPECT_EQ(s.wallet->Cash, 0);
}

TEST_F(CargoPhysicsTest, APieceThatLeftTheBedGoesThreeSecondsLaterEvenIfItFellBack) {
  loadAtLoadTwo();
  md::SceneObject& piece = *s.piece();
  piece.setPosition(s.truck->position() + md::Vec3(4, 0.5f, 0));  // thrown out beside the truck
  s.steps(2);
  EXPECT_EQ(s.tw.device.vibrations(), 1);
  s.steps(48);
  piece.setPosition(s.spawn->position());  // and back in
  s.steps(50);
  ASSERT_EQ(s.pieces(), 1);
  EXPECT_EQ(piece.parent(), s.truck);
  s.steps(55);
  EXPECT_EQ(s.pieces(), 0);
  EXPECT_EQ(s.tw.device.vibrations(), 1);
}

TEST_F(CargoPhysicsTest, TheDeliveryCycleStartsAWaitEveryStepAndTheFirstToEndHidesTheMarker) {
  s.tw.registry.add<DeliveryStays>("DeliveryStays");
  DeliveryStays& stays = s.truck->add<DeliveryStays>();
  loadAtLoadTwo();
  ASSERT_EQ(s.pieces(), 1);
  ASSERT_EQ(s.cycle->runningRoutines(), 1u);  // the reload wait

  s.placeTruck({0, 0.5f, -30});
  s.steps(1);  // the contact begins: the pay and the piece's 10, no wait yet
  EXPECT_EQ(stays.count, 0);
  EXPECT_EQ(s.wallet->Cash, 140);
  EXPECT_EQ(s.pending->pendingmoney, 0);
  EXPECT_EQ(s.tw.log.count("Am ajuns la destinatie"), 1u);
  EXPECT_EQ(s.pieces(), 0);
  EXPECT_FALSE(s.arrow->activeSelf() && stays.count > 0);

  // At the delivery point: one more wait for each stay, at every step in the trigger (the
  // truck's body and its bed walls are each in contact, so several per step).
  std::vector<int> perStep;
  while (s.deliver->activeSelf()) {
    ASSERT_LT(perStep.size(), 400u);
    const int before = stays.count;
    s.steps(1);
    perStep.push_back(stays.count - before);
    ASSERT_GT(perStep.back(), 0);
    const int delivery = static_cast<int>(s.cycle->runningRoutines()) - 1;
    if (s.deliver->activeSelf()) {
      ASSERT_EQ(delivery, stays.count) << "step " << perStep.size();
      for (int n = 1; n <= 4; ++n) ASSERT_TRUE(s.loads[n]->activeSelf());
      ASSERT_FALSE(s.arrow->activeSelf());
      ASSERT_FALSE(s.arrowInterior->activeSelf());
    } else {
      // The waits of the first stays have ended, and the first hid the marker; all later ones run.
      EXPECT_EQ(delivery, stays.count - perStep.front());
    }
  }
  const float waited = static_cast<float>(perStep.size() - 1) * md::PhysicsWorld::kFixedStep;
  EXPECT_NEAR(waited, 5.0f, 0.03f);

  // The contact has ended: no further stays; the other waits end step by step, in the order
  // they were started, and change nothing.
  const int started = stays.count;
  int left = started - perStep.front();
  for (std::size_t i = 1; i < perStep.size(); ++i) {
    s.steps(1);
    left -= perStep[i];
    ASSERT_EQ(static_cast<int>(s.cycle->runningRoutines()) - 1, left) << "step " << i;
    ASSERT_FALSE(s.deliver->activeSelf());
    ASSERT_EQ(stays.count, started);
  }
  EXPECT_EQ(s.cycle->runningRoutines(), 1u);
  EXPECT_EQ(s.wallet->Cash, 140);
  EXPECT_EQ(s.tw.log.count("Am ajuns la destinatie"), 1u);
  EXPECT_EQ(s.tw.device.vibrations(), 0);  // delivered, not lost
  EXPECT_EQ(s.tw.errors(), 0u);
}

}  // namespace
