// The pending pay: set by a load point, lowered by Minuszece, paid by the pay table at the
// delivery point.
#include "game/missions/pending_money.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/economy/money.h"
#include "support/test_world.h"

namespace {

// The player's vehicle with its PendingMoney and the wallet it pays into, holding 1000.
struct Vehicle {
  Vehicle() {
    tw.withGameTypes().make();
    wallet = &tw.world->createObject("HudCanvas2").add<game::Money>();
    wallet->Cash = 1000;
    pending = &tw.world->createObject("Player").add<game::PendingMoney>();
    pending->moneyclass = wallet;
  }
  void enter(const std::string& tag) { pending->onTriggerEnter(tw.taggedCollider(tag)); }

  mdtest::TestWorld tw;
  game::Money* wallet = nullptr;
  game::PendingMoney* pending = nullptr;
};

class PendingMoneyTest : public ::testing::Test, protected Vehicle {};

TEST_F(PendingMoneyTest, EveryLoadPointSetsOneHundredThirtyWhateverWasPending) {
  for (const char* tag : {"Load1", "Load2", "Load3", "Load4"}) {
    SCOPED_TRACE(tag);
    pending->pendingmoney = -40;
    enter(tag);
    EXPECT_EQ(pending->pendingmoney, 130);
    enter(tag);  // loads do not add up
    EXPECT_EQ(pending->pendingmoney, 130);
  }
  EXPECT_EQ(wallet->Cash, 1000);
  EXPECT_EQ(tw.store.writes(), 0);
}

TEST_F(PendingMoneyTest, TheDeliveryPaysThePayTable) {
  struct Case {
    int32_t pendingBefore;
    int32_t paid;
    int32_t pendingAfter;
    int storeWrites;  // the payment, then Add0's write of the unchanged balance
  };
  std::vector<Case> cases;
  for (int32_t amount = 130; amount >= 10; amount -= 10) cases.push_back({amount, amount, 0, 2});
  cases.push_back({0, 0, 0, 1});      // nothing pending: Add0 only
  cases.push_back({-10, 0, -10, 0});  // below 0: nothing paid, nothing stored, kept
  cases.push_back({-1000, 0, -1000, 0});
  cases.push_back({140, 0, 140, 0});  // amounts outside the table pay nothing
  cases.push_back({135, 0, 135, 0});
  cases.push_back({5, 0, 5, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pendingBefore);
    Vehicle v;
    v.pending->pendingmoney = c.pendingBefore;
    v.enter("Deliver");
    EXPECT_EQ(v.pending->pendingmoney, c.pendingAfter);
    EXPECT_EQ(v.wallet->Cash, 1000 + c.paid);
    EXPECT_EQ(v.tw.store.writes(), c.storeWrites);
    if (c.storeWrites > 0) {
      EXPECT_EQ(v.tw.store.getInt("Cash", 0), 1000 + c.paid);
    }
  }
}

TEST_F(PendingMoneyTest, MinuszeceLowersByTenWithNoLowerBound) {
  enter("Load2");
  for (int i = 0; i < 3; ++i) pending->Minuszece();
  EXPECT_EQ(pending->pendingmoney, 100);
  enter("Deliver");
  EXPECT_EQ(wallet->Cash, 1100);
  EXPECT_EQ(pending->pendingmoney, 0);

  enter("Load1");
  for (int i = 0; i < 14; ++i) pending->Minuszece();
  EXPECT_EQ(pending->pendingmoney, -10);
  enter("Deliver");
  enter("Deliver");
  EXPECT_EQ(pending->pendingmoney, -10);  // until the next load
  EXPECT_EQ(wallet->Cash, 1100);
  enter("Load4");
  EXPECT_EQ(pending->pendingmoney, 130);

  pending->pendingmoney = std::numeric_limits<int32_t>::min() + 5;
  pending->Minuszece();  // stops rather than wrapping round to a large pay
  EXPECT_EQ(pending->pendingmoney, std::numeric_limits<int32_t>::min() + 5);
}

TEST_F(PendingMoneyTest, OtherTagsDoNothing) {
  pending->pendingmoney = 70;
  for (const char* tag : {"load1", "Load5", "Load0", "Load", "deliver", "Deliver ", "BackTruck", "Player"}) enter(tag);
  EXPECT_EQ(pending->pendingmoney, 70);
  EXPECT_EQ(tw.store.writes(), 0);
}

TEST_F(PendingMoneyTest, TheMinuszeceOperationIsBoundByName) {
  enter("Load3");
  md::callOperation(*pending, "Minuszece");
  EXPECT_EQ(pending->pendingmoney, 120);
}

}  // namespace
