// The cargo cycle driven by hand: the marker lookup, the stay pass at load points and at the
// delivery point, and the timed steps that bring the markers back and hide the delivery marker.
#include "game/missions/load_watermelon.h"

#include <gtest/gtest.h>

#include "cargo_test_support.h"

namespace {

class LoadWatermelonTest : public ::testing::Test {
 protected:
  void stay(const std::string& tag) { s.cycle->onTriggerStay(s.trigger(tag)); }
  bool shown(const md::SceneObject* o) const { return o->activeSelf(); }
  void expectLoadsShown(bool l1, bool l2, bool l3, bool l4) {
    EXPECT_EQ(shown(s.loads[1]), l1);
    EXPECT_EQ(shown(s.loads[2]), l2);
    EXPECT_EQ(shown(s.loads[3]), l3);
    EXPECT_EQ(shown(s.loads[4]), l4);
  }

  cargotest::CargoScene s{false};
};

TEST_F(LoadWatermelonTest, TheLookupFindsTheMarkersAndHidesOnlyTheDeliveryMarker) {
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(s.cycle->LoadIcon[n].get(), s.loads[n]) << n;
  EXPECT_EQ(s.cycle->DeliveryIcon.get(), s.deliver);
  EXPECT_EQ(s.cycle->SpawnWatermelon1.get(), s.spawn);
  EXPECT_FALSE(shown(s.deliver));
  expectLoadsShown(true, true, true, true);
  EXPECT_FALSE(shown(s.arrow));
  EXPECT_EQ(s.pending->pendingmoney, 0);
  EXPECT_EQ(s.pieces(), 0);
}

TEST_F(LoadWatermelonTest, SwitchedOnAgainItKeepsMarkersItCannotSeeAndHidesTheDeliveryMarker) {
  s.loads[3]->setActive(false);
  s.deliver->setActive(true);
  s.cycle->setEnabled(false);
  s.cycle->setEnabled(true);
  EXPECT_EQ(s.cycle->LoadIcon[3].get(), s.loads[3]);  // hidden: not found, kept
  EXPECT_FALSE(shown(s.deliver));
  s.cycle->setEnabled(false);
  s.cycle->setEnabled(true);
  EXPECT_EQ(s.cycle->DeliveryIcon.get(), s.deliver);
  EXPECT_EQ(s.tw.errors(), 0u);
}

TEST_F(LoadWatermelonTest, AStayAtALoadPointLoadsOnePieceAndTheMarkersComeBackAfterSixtySeconds) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    cargotest::CargoScene fresh{false};
    fresh.spawn->setPosition({1, 2, 3});
    fresh.cycle->onTriggerStay(fresh.trigger("Load" + std::to_string(n)));
    ASSERT_EQ(fresh.pieces(), 1);
    EXPECT_EQ(fresh.piece()->parent(), nullptr);
    EXPECT_EQ(fresh.piece()->position(), md::Vec3(1, 2, 3));
    EXPECT_TRUE(fresh.deliver->activeSelf());
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(fresh.loads[m]->activeSelf(), m != n) << m;
    EXPECT_TRUE(fresh.arrow->activeSelf());
    EXPECT_TRUE(fresh.arrowInterior->activeSelf());
    EXPECT_EQ(fresh.cycle->runningRoutines(), 1u);
  }
  stay("Load2");
  s.loads[4]->setActive(false);  // whatever else hid them, all four come back
  s.tw.frames(59 * 60);
  EXPECT_FALSE(shown(s.loads[2]));
  s.tw.frames(61);
  expectLoadsShown(true, true, true, true);
  EXPECT_EQ(s.cycle->runningRoutines(), 0u);
  EXPECT_TRUE(shown(s.deliver));  // the reload wait leaves the delivery marker alone
}

TEST_F(LoadWatermelonTest, ASecondLoadAddsAPieceAndItsOwnReloadWait) {
  stay("Load1");
  s.tw.frames(60);
  stay("Load3");
  EXPECT_EQ(s.pieces(), 2);
  EXPECT_EQ(s.cycle->runningRoutines(), 2u);
  expectLoadsShown(false, true, false, true);
  s.tw.frames(59 * 60 + 1);  // the first wait ends: all back, the second still runs
  expectLoadsShown(true, true, true, true);
  EXPECT_EQ(s.cycle->runningRoutines(), 1u);
}

TEST_F(LoadWatermelonTest, AStayAtTheDeliveryPointShowsTheLoadsHidesTheArrowsAndHidesTheMarkerFiveSecondsLater) {
  stay("Load2");
  stay("Deliver");
  expectLoadsShown(true, true, true, true);
  EXPECT_FALSE(shown(s.arrow));
  EXPECT_FALSE(shown(s.arrowInterior));
  EXPECT_TRUE(shown(s.deliver));
  s.tw.frames(4 * 60);
  EXPECT_TRUE(shown(s.deliver));
  s.tw.frames(61);
  EXPECT_FALSE(shown(s.deliver));
  EXPECT_EQ(s.cycle->runningRoutines(), 1u);  // the reload wait of the load
}

TEST_F(LoadWatermelonTest, ALoadWithinFiveSecondsOfADeliveryIsHiddenAgainByTheRunningWait) {
  stay("Load1");
  stay("Deliver");
  s.tw.frames(2 * 60);
  stay("Load4");
  EXPECT_TRUE(shown(s.deliver));
  EXPECT_TRUE(shown(s.arrow));
  s.tw.frames(3 * 60 + 1);
  EXPECT_FALSE(shown(s.deliver));
  EXPECT_TRUE(shown(s.arrow));  // the arrows stay until the next delivery
  stay("Load2");
  EXPECT_TRUE(shown(s.deliver));  // back with the next load
}

TEST_F(LoadWatermelonTest, OtherTagsAndHiddenVehiclesDoNothing) {
  for (const char* tag : {"load1", "Load5", "Load", "deliver", "BackTruck", "Untagged", "Finish1"}) stay(tag);
  EXPECT_EQ(s.pieces(), 0);
  EXPECT_EQ(s.cycle->runningRoutines(), 0u);
  EXPECT_FALSE(shown(s.deliver));
  stay("Load1");
  stay("Deliver");
  s.truck->setActive(false);  // the waits end with the vehicle
  EXPECT_EQ(s.cycle->runningRoutines(), 0u);
  s.tw.frames(61 * 60);
  EXPECT_TRUE(shown(s.deliver));  // no wait is left to hide it
  EXPECT_EQ(s.tw.errors(), 0u);
}

TEST_F(LoadWatermelonTest, AMissingSpawnPointIsAFaultNamingTheField) {
  s.spawn->setActive(false);
  s.cycle->SpawnWatermelon1 = nullptr;
  s.cycle->setEnabled(false);
  s.cycle->setEnabled(true);
  s.tw.world->guarded(*s.cycle, "onTriggerStay", [&] { stay("Load1"); });
  EXPECT_EQ(s.tw.errors(), 1u);
  EXPECT_NE(s.tw.log.lines().back().text.find("'SpawnWatermelon1'"), std::string::npos) << s.tw.log.lines().back().text;
  EXPECT_EQ(s.pieces(), 0);
}

}  // namespace
