// The cargo piece's own rules driven by hand (Watermelon, DeliverWatermelon), the trunk and
// the bump charge.
#include <gtest/gtest.h>

#include <cmath>

#include "cargo_test_support.h"
#include "game/missions/bump_charge.h"
#include "game/missions/deschide_portbagajul.h"
#include "platform/vehicle/player_vehicle.h"

namespace {

// Checks the cargo piece, the trunk and the bump charge by calling their handlers and operations
// directly, so each rule is seen without a simulated contact. The fixture has the cargo cycle
// create one piece, runs a frame so that it finds the wallet, and keeps its two components:
// Watermelon for the bed and DeliverWatermelon for the payment. Tests then hand those components
// colliders with chosen tags and read parent, wallet, log and vibrations. The trunk tests build a
// small world of their own, the bump test raises collision events, and the last test runs the
// registered types' validators.
class CargoPieceTest : public ::testing::Test {
 protected:
  // A stay in a load point's trigger is what creates the piece, so it must come first. The null
  // check precedes the frame and the component lookups, which need the piece.
  void SetUp() override {
    s.cycle->onTriggerStay(s.trigger("Load1"));
    piece = s.piece();
    ASSERT_NE(piece, nullptr);
    s.tw.frames(1);  // the piece's first frame: the wallet lookup
    melon = piece->get<game::Watermelon>();
    delivery = piece->get<game::DeliverWatermelon>();
  }

  // The physics tests pass true here.
  cargotest::CargoScene s{false};
  md::SceneObject* piece = nullptr;
  game::Watermelon* melon = nullptr;
  game::DeliverWatermelon* delivery = nullptr;
};

TEST_F(CargoPieceTest, IntoTheBedThePieceBecomesAChildOfThePlayerKeepingItsWorldPose) {
  s.truck->setPosition({5, 0.5f, 7});
  // World coordinates, close to the truck. Were they taken as an offset from an unturned truck at
  // (5, 0.5, 7), the piece would jump to (10.2, 1.9, 13) on being parented.
  piece->setPosition({5.2f, 1.4f, 6});
  melon->onTriggerEnter(s.trigger("Load2"));  // other tags: nothing
  EXPECT_EQ(piece->parent(), nullptr);
  melon->onTriggerEnter(s.trigger("BackTruck"));
  EXPECT_EQ(piece->parent(), s.truck);
  EXPECT_EQ(piece->position(), md::Vec3(5.2f, 1.4f, 6));
  s.truck->setPosition({6, 0.5f, 7});  // rides with it
  // The truck moved 1 along x, so 5.2 becomes 6.2; the tolerance allows for float rounding.
  EXPECT_NEAR(piece->position().x, 6.2f, 1e-5f);
}

TEST_F(CargoPieceTest, OutOfTheBedItVibratesOnceAndGoesThreeSecondsLater) {
  melon->onTriggerEnter(s.trigger("BackTruck"));
  melon->onTriggerExit(s.trigger("Deliver"));  // other tags: nothing
  EXPECT_EQ(s.tw.device.vibrations(), 0);
  melon->onTriggerExit(s.trigger("BackTruck"));
  EXPECT_EQ(s.tw.device.vibrations(), 1);
  melon->onTriggerEnter(s.trigger("BackTruck"));  // back in: the removal stands
  // Three seconds are 180 frames at 60 a second. Looking after 179 and again after 181 leaves a
  // frame on either side of the deadline.
  s.tw.frames(179);
  EXPECT_EQ(s.pieces(), 1);
  EXPECT_EQ(piece->parent(), s.truck);
  s.tw.frames(2);
  EXPECT_EQ(s.pieces(), 0);
  EXPECT_EQ(s.tw.world->objectsNamed("Watermelon").size(), 0u);
  // A piece lost from the bed pays nothing.
  EXPECT_EQ(s.wallet->Cash, 0);
}

TEST_F(CargoPieceTest, AtTheDeliveryPointItPaysTenLogsOnceAndGoesAtTheEndOfTheFrame) {
  EXPECT_EQ(delivery->HudCanvas2.get(), &s.wallet->object());
  EXPECT_EQ(delivery->moneyclass.get(), s.wallet);
  delivery->onTriggerEnter(s.trigger("Load1"));  // other tags: nothing
  EXPECT_FALSE(piece->removalRequested());
  md::Collider& marker = s.trigger("Deliver");
  delivery->onTriggerEnter(marker);
  // Removal is only requested here and the object lives until the frame ends, which is why a
  // second contact can still arrive and must not pay again.
  EXPECT_TRUE(piece->removalRequested());
  EXPECT_EQ(s.wallet->Cash, 10);
  // The payment must reach the saved balance as well as the one in memory.
  EXPECT_EQ(s.tw.store.getInt("Cash", 0), 10);
  EXPECT_EQ(s.tw.log.count("Am ajuns la destinatie", md::LogLevel::Info), 1u);
  delivery->onTriggerEnter(marker);  // a second contact before it goes pays nothing more
  EXPECT_EQ(s.wallet->Cash, 10);
  EXPECT_EQ(s.tw.log.count("Am ajuns la destinatie"), 1u);
  s.tw.frames(1);
  EXPECT_EQ(s.pieces(), 0);
}

TEST_F(CargoPieceTest, AHiddenPiecePaysNothing) {
  piece->setActive(false);
  // Called directly on a hidden object, so the refusal has to come from the handler itself.
  delivery->onTriggerEnter(s.trigger("Deliver"));
  EXPECT_EQ(s.wallet->Cash, 0);
  EXPECT_FALSE(piece->removalRequested());
  EXPECT_EQ(s.tw.log.count("Am ajuns la destinatie"), 0u);
}

TEST_F(CargoPieceTest, WithoutAWalletOnHudCanvas2TheLookupFaultNamesTheObject) {
  // A second scene is needed because the fixture's piece has already found its wallet. Here the
  // wallet's object is hidden before the piece is created, so the lookup in its first frame fails.
  cargotest::CargoScene other{false};
  other.wallet->object().setActive(false);
  other.cycle->onTriggerStay(other.trigger("Load3"));
  other.tw.frames(1);
  // Fatal, so that the last log line read below is known to follow exactly one error.
  ASSERT_EQ(other.tw.errors(), 1u);
  EXPECT_NE(other.tw.log.lines().back().text.find("DeliverWatermelon on 'Watermelon' failed in onStart"),
            std::string::npos)
      << other.tw.log.lines().back().text;
}

// A truck with both trunk models and the component. No reference is assigned here: the component
// fills its two fields itself, and the first test expects them filled right after the commit, with
// no frame run.
struct Trunk {
  Trunk() {
    tw.withGameTypes().make();
    md::World::Batch batch(*tw.world);
    md::SceneObject& truck = batch.create("Truck");
    closed = &batch.create("PortbagajInchis", &truck);
    open = &batch.create("PortbagajDeschis", &truck);
    trunk = &truck.add<game::DeschidePortbagajul>();
    batch.commit();
  }
  mdtest::TestWorld tw;
  md::SceneObject* closed = nullptr;
  md::SceneObject* open = nullptr;
  game::DeschidePortbagajul* trunk = nullptr;
};

TEST(TrunkTest, StartsClosedAndEachControlShowsOneModel) {
  Trunk t;
  EXPECT_EQ(t.trunk->portbagajdeschis.get(), t.open);
  EXPECT_EQ(t.trunk->Portbagajinchis.get(), t.closed);
  EXPECT_FALSE(t.open->activeSelf());
  EXPECT_TRUE(t.closed->activeSelf());
  // Called by registered name, so a renamed or unregistered operation fails here too.
  md::callOperation(*t.trunk, "deschideportbagaj");
  md::callOperation(*t.trunk, "deschideportbagaj");  // twice: still open
  EXPECT_TRUE(t.open->activeSelf());
  EXPECT_FALSE(t.closed->activeSelf());
  md::callOperation(*t.trunk, "inchideportbagaj");
  EXPECT_FALSE(t.open->activeSelf());
  EXPECT_TRUE(t.closed->activeSelf());
}

TEST(TrunkTest, SwitchedOnAgainWithTheTrunkOpenItClosesItsOpenModel) {
  Trunk t;
  t.trunk->deschideportbagaj();
  t.trunk->setEnabled(false);
  t.trunk->setEnabled(true);  // the closed model is hidden now, and found no more: kept
  EXPECT_EQ(t.trunk->Portbagajinchis.get(), t.closed);
  EXPECT_FALSE(t.open->activeSelf());
  // Closing can show the closed model only through the kept reference, since a hidden object is
  // not found by name.
  t.trunk->inchideportbagaj();
  EXPECT_TRUE(t.closed->activeSelf());
  EXPECT_EQ(t.tw.errors(), 0u);
}

// Builds an impact with a single contact at the origin; the cases vary only partner, velocity and
// normal.
md::Collision bump(md::Collider* other, md::Vec3 relativeVelocity, md::Vec3 normal) {
  md::Collision c;
  c.other = other;
  c.relativeVelocity = relativeVelocity;
  c.contacts.push_back({{0, 0, 0}, normal});
  return c;
}

TEST(BumpChargeTest, AHardBumpIntoAnObstacleCostsTenOfThePendingPay) {
  cargotest::CargoScene s{false};
  s.truck->add<game::BumpCharge>();
  md::PlayerVehicle& player = s.truck->add<md::PlayerVehicle>();
  md::PlayerVehicle& other = s.tw.world->createObject("OtherCar").add<md::PlayerVehicle>();
  auto& impacts = s.tw.world->event<md::OnPlayerCollision>();
  md::Collider& wall = s.trigger("Obstacle");
  md::Collider& ground = s.trigger("Untagged");
  s.pending->pendingmoney = 130;
  struct Case {
    const char* name;
    md::Collider* other;
    md::Vec3 relativeVelocity;  // the wall's, relative to the truck driving at +z
    md::Vec3 normal;            // towards the truck
    int32_t pendingAfter;
  };
  // The pay is not reset between cases, so their order matters: 130 drops to 120, then 110, and
  // stays there. What counts is the speed along the normal: head on, (0, 0, -10) with (0, 0, -1)
  // gives 10; at the threshold 3 still charges and 2.9 does not; scraping gives 0 despite 20 m/s,
  // and parting gives -10.
  const std::vector<Case> cases = {
      {"head on at 10 m/s", &wall, {0, 0, -10}, {0, 0, -1}, 120},
      {"at exactly the threshold", &wall, {0, 0, -3}, {0, 0, -1}, 110},
      {"just under it", &wall, {0, 0, -2.9f}, {0, 0, -1}, 110},
      {"scraping along at 20 m/s", &wall, {0, 0, -20}, {1, 0, 0}, 110},
      {"parting", &wall, {0, 0, 10}, {0, 0, -1}, 110},
      {"anything not tagged Obstacle", &ground, {0, 0, -10}, {0, 0, -1}, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    impacts.raise(player, bump(c.other, c.relativeVelocity, c.normal));
    EXPECT_EQ(s.pending->pendingmoney, c.pendingAfter);
  }
  impacts.raise(player, md::Collision{});  // no partner, no points
  // Same wall and speed as the first case, which did charge, so only the vehicle can make the
  // difference.
  impacts.raise(other, bump(&wall, {0, 0, -10}, {0, 0, -1}));  // another vehicle's impact
  EXPECT_EQ(s.pending->pendingmoney, 110);
  s.truck->setActive(false);  // switched off, it no longer listens
  impacts.raise(player, bump(&wall, {0, 0, -10}, {0, 0, -1}));
  EXPECT_EQ(s.pending->pendingmoney, 110);
  EXPECT_EQ(s.tw.errors(), 0u);
}

}  // namespace

namespace {

TEST(CargoSceneChecksTest, AMissingPieceTemplateAndANegativeImpactSpeedAreRefused) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  const md::TypeInfo& cycle = *tw.registry.find("LoadWatermelon");
  // validate returns the reason for a refusal, or an empty string when the component is accepted.
  EXPECT_EQ(cycle.validate(*cycle.create()), "field 'Watermelon' needs the cargo-piece template");
  const md::TypeInfo& bump = *tw.registry.find("BumpCharge");
  auto charge = bump.create();
  EXPECT_EQ(bump.validate(*charge), "");
  // NaN compares false with everything, so a plain "less than 0" check would let it through; it
  // must be refused with the same message as -1.
  for (float bad : {-1.0f, std::nanf("")}) {
    static_cast<game::BumpCharge&>(*charge).minImpactSpeed = bad;
    EXPECT_EQ(bump.validate(*charge), "field 'minImpactSpeed' must be 0 or more") << bad;
  }
}

}  // namespace
