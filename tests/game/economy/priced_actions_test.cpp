// The wallet's priced actions: spend when the balance allows, store, then grant, with the
// granter reached by registered type name only. Stand-ins registered under the garage's
// names record the grants, so these tests need none of the garage's classes.
#include "game/economy/priced_actions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/economy/money.h"
#include "support/test_world.h"

namespace {

// Records each grant with the balance the store held when it came.
class Granter : public md::Component {
 public:
  // Registers the grants for vehicles 2 to 8 and for ten colours, so this one class can stand in
  // for the showroom and for the paint panels.
  static void describe(md::TypeBuilder<Granter>& t) {
    for (int k = 2; k <= 8; ++k) t.op(md::numbered("confirmbuyvehicle", k), recorder(md::numbered("confirmbuyvehicle", k)));
    for (const char* c : {"black", "white", "blue", "green", "yellow", "red", "pink", "blue2", "orange", "grey"})
      t.op(std::string("confirm") + c, recorder(std::string("confirm") + c));
  }
  // The lambda keeps its own copy of the name, which has to outlive the registration. It reads the
  // store, not the wallet, at the moment of the grant, so a charge saved too late would show as
  // the old balance; -1 means that no balance was stored at all.
  static std::function<void(Granter&)> recorder(std::string op) {
    return [op](Granter& g) { g.grants.emplace_back(op, g.world().store().getInt("Cash", -1)); };
  }
  std::vector<std::pair<std::string, int32_t>> grants;
};

class PricedActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.registry.add<game::Money>("Money");
    tw.registry.add<Granter>("CarSelectMenu");
    tw.registry.addFamily<Granter>("ColorChanger", 1, 8);
    md::World& w = tw.make();
    md::SceneObject& canvas = w.createObject("HudCanvas");
    money = &canvas.add<game::Money>();
    money->Cashtext = &w.createObject("CashText", &canvas).add<md::Text>();
    // Granter is registered under nine names, so the component is created from the entry of the
    // wanted name. The cast down is valid because that entry was registered for Granter above.
    showroom = static_cast<Granter*>(&w.createObject("Showroom").add(*tw.registry.find("CarSelectMenu")));
    money->carselmen = showroom;
    for (int n = 1; n <= 8; ++n) {
      md::SceneObject& panel = w.createObject(md::numbered("ColorChanger", n));
      paint[n] = static_cast<Granter*>(&panel.add(*tw.registry.find(md::numbered("ColorChanger", n))));
      money->colorc[n] = paint[n];
    }
  }
  void call(const std::string& op) {
    // A fatal assertion leaves only this helper: an unknown name is recorded as a failure and the
    // calling test goes on.
    const md::Operation* operation = money->type().operation(op);
    ASSERT_NE(operation, nullptr) << op;
    operation->call(*money);
  }
  using Grants = std::vector<std::pair<std::string, int32_t>>;

  mdtest::TestWorld tw;
  game::Money* money = nullptr;
  Granter* showroom = nullptr;
  // Indexed by vehicle number from 1, matching the wallet's own panel references.
  md::Numbered<Granter*, 1, 8> paint{};
};

TEST_F(PricedActionTest, AVehicleIsGrantedAtItsExactPriceAfterTheChargeIsStoredAndNotOneBelow) {
  const std::pair<int, int32_t> prices[] = {{3, 40000}, {4, 60000}, {5, 90000}, {6, 120000}, {7, 150000}, {8, 200000}};
  for (const auto& [k, price] : prices) {
    SCOPED_TRACE(k);
    const std::string op = md::numbered("BuyVehicle", k);
    const std::string grant = md::numbered("confirmbuyvehicle", k);
    showroom->grants.clear();

    // One below the price, such as 39999 for vehicle 3, must leave the balance, the store and the
    // showroom untouched.
    money->Cash = price - 1;
    const int writes = tw.store.writes();
    call(op);
    EXPECT_EQ(money->Cash, price - 1);
    EXPECT_EQ(tw.store.writes(), writes);
    EXPECT_TRUE(showroom->grants.empty());

    money->Cash = price;
    call(op);
    EXPECT_EQ(money->Cash, 0);
    EXPECT_EQ(showroom->grants, (Grants{{grant, 0}}));  // the balance was stored before the grant

    // Owned already: nothing is looked at, so it charges and grants again.
    money->Cash = price + 5;
    call(op);
    // For vehicle 3, 40005 less 40000 leaves 5, and the second grant already finds that 5 in the
    // store.
    EXPECT_EQ(money->Cash, 5);
    EXPECT_EQ(showroom->grants, (Grants{{grant, 0}, {grant, 5}}));
  }
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(paint[n]->grants.empty());
}

TEST_F(PricedActionTest, VehicleTwoIsGrantedAtOnceWithoutAnyCharge) {
  // Zero, debt and plenty must behave alike, since the balance plays no part in this action.
  for (const int32_t balance : {0, -500, 250000}) {
    SCOPED_TRACE(balance);
    showroom->grants.clear();
    money->Cash = balance;
    const int writes = tw.store.writes();
    call("BuyVehicle2");
    EXPECT_EQ(money->Cash, balance);
    EXPECT_EQ(tw.store.writes(), writes);
    // The recorder's default of -1 shows that no balance had been stored when the grant came.
    EXPECT_EQ(showroom->grants, (Grants{{"confirmbuyvehicle2", -1}}));
  }
  money->BuyVehicle2();  // the rewarded video's way in
  // The last pass of the loop left one grant after its clear, and the direct call adds the second.
  EXPECT_EQ(showroom->grants.size(), 2u);
}

TEST_F(PricedActionTest, EveryPaintPriceChargesOneHundredAndConfirmsItsColourOnItsVehicleOnly) {
  const char* colours[] = {"black", "white", "blue", "green", "yellow", "red", "pink", "blue2", "orange", "grey"};
  int count = 0;
  for (int n = 1; n <= 8; ++n)
    for (const char* c : colours) {
      SCOPED_TRACE(md::numbered("veh", n, c));
      // All eight panels are cleared, not just panel n, so that a grant sent to the wrong vehicle
      // shows up below.
      for (int m = 1; m <= 8; ++m) paint[m]->grants.clear();
      money->Cash = 99;
      call(md::numbered("veh", n, c));
      EXPECT_EQ(money->Cash, 99);
      EXPECT_TRUE(paint[n]->grants.empty());

      money->Cash = 100;
      call(md::numbered("veh", n, c));
      EXPECT_EQ(money->Cash, 0);
      const Grants confirmed{{std::string("confirm") + c, 0}};
      // Panel n must hold exactly one grant, seen with a stored balance of 0, and the other seven
      // must be empty.
      for (int m = 1; m <= 8; ++m) EXPECT_EQ(paint[m]->grants, m == n ? confirmed : Grants{}) << m;
      ++count;
    }
  EXPECT_EQ(count, 80);
  EXPECT_TRUE(showroom->grants.empty());
  // Every priced action is one of the seven purchases or the eighty paint prices.
  EXPECT_EQ(game::pricedActions().size(), 87u);
}

TEST_F(PricedActionTest, AWalletWithoutItsGranterChargesNothing) {
  money->carselmen = nullptr;
  money->colorc[4] = nullptr;
  // Enough for either action, so only the empty references can stop them.
  money->Cash = 100000;
  // The guard turns the failure into a logged error, so the test can carry on and check that
  // nothing was charged.
  tw.world->guarded(*money, "test", [&] { call("BuyVehicle3"); });
  tw.world->guarded(*money, "test", [&] { call("veh4red"); });
  EXPECT_EQ(money->Cash, 100000);
  EXPECT_EQ(tw.store.writes(), 0);
  EXPECT_EQ(tw.errors(), 2u);
  EXPECT_EQ(tw.log.count("Money on 'HudCanvas' failed in test: reference 'carselmen' is empty"), 1u);
  EXPECT_EQ(tw.log.count("Money on 'HudCanvas' failed in test: reference 'colorc4' is empty"), 1u);

  // Too little money stops first, before the missing granter is noticed: nothing at all happens.
  money->Cash = 10;
  // Called without the guard: 10 is below the price of 40000, so the action ends before it uses
  // the reference and the error count stays at 2.
  call("BuyVehicle3");
  EXPECT_EQ(tw.errors(), 2u);
}

// A granter that grants nothing: registered under the showroom's name, without its operations.
class Mute : public md::Component {
 public:
  static void describe(md::TypeBuilder<Mute>&) {}
};

TEST(PricedAction, AGranterWithoutTheGrantChargesNothing) {
  mdtest::TestWorld tw;
  tw.registry.add<game::Money>("Money");
  tw.registry.add<Mute>("CarSelectMenu");
  md::World& w = tw.make();
  auto& money = w.createObject("HudCanvas").add<game::Money>();
  // Here the reference is filled and only the operation is lacking. That has to be noticed before
  // the charge, or the balance would fall from 50000 to 10000 with nothing granted.
  money.carselmen = &w.createObject("Showroom").add<Mute>();
  money.Cash = 50000;
  w.guarded(money, "test", [&] { money.type().operation("BuyVehicle3")->call(money); });
  EXPECT_EQ(money.Cash, 50000);
  EXPECT_EQ(tw.store.writes(), 0);
  // The message names the registered type, the object and the operation looked for, and is
  // expected exactly once.
  EXPECT_EQ(tw.log.count("Money on 'HudCanvas' failed in test: CarSelectMenu on 'Showroom' has no operation "
                         "'confirmbuyvehicle3'"),
            1u);
}

}  // namespace
