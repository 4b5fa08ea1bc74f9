// The wallet: loading, display, fixed payouts and charges, and the police-chase timer.
#include "game/economy/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/call_op.h"
#include "support/test_world.h"

namespace {

// Exercises the wallet through whole frames and through its named operations. Tests set the public
// balance or the two timer flags, advance game time with a frame count and step, then compare the
// balance, the stored value, the text and the two indicator objects. The stored balance is read
// once, at the first frame or the first change, whichever comes earlier, and from then on the
// wallet's own copy counts and changes are written out from it. Within a frame the text is
// refreshed before a timed event runs, so it shows the result one frame later.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class MoneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes().make();
    md::World& w = *tw.world;
    md::SceneObject& canvas = w.createObject("HudCanvas");
    text = &w.createObject("CashText", &canvas).add<md::Text>();
    pos = &w.createObject("Cashpos", &canvas);
    neg = &w.createObject("Cashneg", &canvas);
    money = &canvas.add<game::Money>();
    money->Cashtext = text;
    money->Cashpos = pos;
    money->Cashneg = neg;
  }

  void call(const std::string& op) { mdtest::callOp(*money, op); }

  // The odd default marks a missing key, so a balance that was never stored cannot pass for a
  // stored 0.
  int32_t storedCash() const { return tw.store.getInt("Cash", -12345); }

  mdtest::TestWorld tw;
  md::Text* text = nullptr;
  md::SceneObject* pos = nullptr;
  md::SceneObject* neg = nullptr;
  game::Money* money = nullptr;
};

TEST_F(MoneyTest, FreshStoreKeepsSceneBalanceAndWritesNothingUntilTheFirstChange) {
  // With no stored key there is nothing to load, so the scene's 500 stands.
  money->Cash = 500;
  tw.frames(3);
  EXPECT_EQ(money->Cash, 500);
  EXPECT_EQ(text->text, "500 $");
  EXPECT_EQ(tw.store.writes(), 0);
  EXPECT_TRUE(tw.store.values().empty());

  money->Add2000Cash();
  EXPECT_EQ(storedCash(), 2500);
  tw.frames(1);
  EXPECT_EQ(text->text, "2500 $");
}

TEST_F(MoneyTest, StoredBalanceIsLoadedOnceBeforeTheFirstFrame) {
  tw.store.setInt("Cash", -100);
  money->Cash = 500;
  EXPECT_EQ(money->Cash, 500);  // not before the first frame
  tw.frames(1);
  EXPECT_EQ(money->Cash, -100);
  EXPECT_EQ(text->text, "-100 $");

  tw.store.setInt("Cash", 7);  // the wallet's own copy is the truth from now on
  tw.frames(2);
  EXPECT_EQ(money->Cash, -100);
  EXPECT_EQ(text->text, "-100 $");
}

TEST_F(MoneyTest, AChangeBeforeTheFirstFrameIsMadeToTheStoredBalanceNotTheScenes) {
  // The police chase hides its wallet before the wallet's first frame; a radar may fine
  // meanwhile, and that must not replace the stored 1000 by the scene's 0 less 200.
  tw.store.setInt("Cash", 1000);
  money->object().setActive(false);
  tw.frames(2);
  // The hidden wallet has had no first frame, so this call triggers the load: 1000 from the store
  // less 200 gives 800.
  call("minus200");
  EXPECT_EQ(money->Cash, 800);
  EXPECT_EQ(storedCash(), 800);
  money->object().setActive(true);
  tw.frames(1);
  EXPECT_EQ(money->Cash, 800);  // loaded once: the first frame does not read it again
  EXPECT_EQ(text->text, "800 $");

  // A priced action weighs the stored balance too.
  mdtest::TestWorld other;
  other.withGameTypes().make();
  other.store.setInt("Cash", 50000);
  auto& wallet = other.world->createObject("HudCanvas").add<game::Money>();
  wallet.object().setActive(false);
  const md::Operation* buy = wallet.type().operation("BuyVehicle3");
  ASSERT_NE(buy, nullptr);
  // The load comes before the showroom reference is used, so the balance becomes 50000 even though
  // the purchase fails.
  other.world->guarded(wallet, "BuyVehicle3", [&] { buy->call(wallet); });
  EXPECT_EQ(wallet.Cash, 50000);  // loaded; the empty showroom reference then refuses the sale
  EXPECT_EQ(other.store.getInt("Cash", 0), 50000);
}

TEST_F(MoneyTest, EveryFixedOperationChangesAndStoresTheBalanceByItsAmount) {
  struct Case {
    const char* op;
    int32_t amount;
  };
  const std::vector<Case> cases = {
      {"Add2000Cash", 2000}, {"Add1000Coincash", 100}, {"Add180", 180}, {"Add170", 170}, {"Add160", 160},
      {"Add150", 150},       {"Add140", 140},          {"Add130", 130}, {"Add120", 120}, {"Add110", 110},
      {"Add100", 100},       {"Add90", 90},            {"Add80", 80},   {"Add70", 70},   {"Add60", 60},
      {"Add50", 50},         {"Add40", 40},            {"Add30", 30},   {"Add20", 20},   {"Add10", 10},
      {"Add0", 0},           {"Add30cash", 30},        {"minus200", -200},
  };
  tw.frames(1);
  // With this one off and the other left on, an operation that switched the indicators as a payout
  // does would show in the checks below.
  pos->setActive(false);  // the indicators belong to the timed events only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    money->Cash = 1000;
    const int writes = tw.store.writes();
    call(c.op);
    EXPECT_EQ(money->Cash, 1000 + c.amount);
    EXPECT_EQ(storedCash(), 1000 + c.amount);
    // Exactly one write is expected for each operation, even for Add0, which leaves the balance at
    // 1000.
    EXPECT_EQ(tw.store.writes(), writes + 1);
    EXPECT_FALSE(pos->activeSelf());
    EXPECT_TRUE(neg->activeSelf());
  }
}

TEST_F(MoneyTest, ShortcutsForOtherComponentsPayLikeTheirOperations) {
  money->Add30();
  EXPECT_EQ(money->Cash, 30);
  money->Add1000Coincash();
  EXPECT_EQ(money->Cash, 130);
  money->Add2000Cash();
  EXPECT_EQ(money->Cash, 2130);
  // A negative amount is a charge without a floor at zero: 2130 - 3000 = -870.
  money->add(-3000);
  EXPECT_EQ(money->Cash, -870);
  EXPECT_EQ(storedCash(), -870);
}

TEST_F(MoneyTest, NegativeBalanceIsShownWithAMinusSign) {
  money->Cash = 100;
  tw.frames(1);
  call("minus200");
  tw.frames(1);
  EXPECT_EQ(text->text, "-100 $");
  EXPECT_EQ(storedCash(), -100);
}

TEST_F(MoneyTest, BalanceStopsAtTheThirtyTwoBitLimitsInsteadOfWrapping) {
  struct Case {
    int32_t start;
    const char* op;
    int32_t expected;
    const char* shown;
  };
  // Starting 10 below the upper limit, adding 180 would overflow, so the balance stops at
  // 2147483647. The third and fifth cases start on a limit and move away from it, which shows that
  // a balance there is not stuck.
  const std::vector<Case> cases = {
      {kMax - 10, "Add180", kMax, "2147483647 $"},
      {kMax, "Add2000Cash", kMax, "2147483647 $"},
      {kMax, "minus200", kMax - 200, "2147483447 $"},
      {kMin + 10, "minus200", kMin, "-2147483648 $"},
      {kMin, "Add10", kMin + 10, "-2147483638 $"},
  };
  tw.frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.start));
    money->Cash = c.start;
    call(c.op);
    EXPECT_EQ(money->Cash, c.expected);
    EXPECT_EQ(storedCash(), c.expected);
    tw.frames(1);
    EXPECT_EQ(text->text, c.shown);
  }
}

TEST_F(MoneyTest, TimedFineStopsAtTheLowerLimit) {
  // Only 100 above the lower limit, so the timed fine of 500 cannot be taken in full.
  tw.store.setInt("Cash", kMin + 100);
  money->fines = true;
  tw.frames(1);
  EXPECT_EQ(money->Cash, kMin);
  EXPECT_EQ(storedCash(), kMin);
}

TEST_F(MoneyTest, PayoutFallsDueInTheFirstFrameThenOnceAnIntervalFromWhenItRan) {
  money->policechase = true;
  pos->setActive(false);
  tw.frames(1, 0.25f);  // game time 0.25
  EXPECT_EQ(money->Cash, 400);
  EXPECT_EQ(storedCash(), 400);
  EXPECT_EQ(text->text, "0 $");  // the display ran before the payout
  // The next due time is one second of game time after the frame that paid: 0.25 + 1 = 1.25. The
  // payout at 1.5 below moves it to 2.5 in the same way.
  EXPECT_FLOAT_EQ(money->nextPayoutTime(), 1.25f);
  EXPECT_TRUE(pos->activeSelf());
  EXPECT_FALSE(neg->activeSelf());

  tw.frames(4, 0.25f);  // up to 1.25: due only once game time is past it
  EXPECT_EQ(money->Cash, 400);
  EXPECT_EQ(text->text, "400 $");
  tw.frames(1, 0.25f);  // 1.5
  EXPECT_EQ(money->Cash, 800);
  EXPECT_FLOAT_EQ(money->nextPayoutTime(), 2.5f);
}

TEST_F(MoneyTest, LateFrameRunsOneEventAndShiftsTheSchedule) {
  money->policechase = true;
  tw.frames(1, 0.5f);
  ASSERT_EQ(money->Cash, 400);
  tw.frames(1, 10.0f);  // ten intervals late
  EXPECT_EQ(money->Cash, 800);
  // Game time is now 10.5. The missed intervals are dropped, not caught up, and the next payout
  // counts from here: 10.5 + 1 = 11.5.
  EXPECT_FLOAT_EQ(money->nextPayoutTime(), 11.5f);
}

TEST_F(MoneyTest, WithBothFlagsOnOnlyThePayoutRunsInAFrame) {
  money->policechase = true;
  money->fines = true;
  // The moved due time holds the fine back in the frames between as well: after the payout at 0.75
  // it is 1.75, so the frame at 1.5 runs neither event.
  for (int i = 0; i < 6; ++i) tw.frames(1, 0.75f);
  // Due at frames 1, 3 and 5 (0.75, 2.25, 3.75); each time the payout moves the due time.
  EXPECT_EQ(money->Cash, 3 * 400);
  EXPECT_TRUE(pos->activeSelf());
  EXPECT_FALSE(neg->activeSelf());
}

TEST_F(MoneyTest, SwitchingToFinesKeepsTheDueTimeOfTheLastPayout) {
  money->policechase = true;
  tw.frames(1, 0.25f);  // payout at 0.25, next due after 1.25
  ASSERT_EQ(money->Cash, 400);
  money->policechase = false;
  money->fines = true;
  // Payout and fine share one due time, so changing the flags does not make the fine run early.
  tw.frames(4, 0.25f);  // up to 1.25
  EXPECT_EQ(money->Cash, 400);
  EXPECT_TRUE(pos->activeSelf());
  tw.frames(1, 0.25f);  // 1.5
  // The balance of 400 less the fine of 500.
  EXPECT_EQ(money->Cash, -100);
  EXPECT_EQ(storedCash(), -100);
  EXPECT_FALSE(pos->activeSelf());
  EXPECT_TRUE(neg->activeSelf());
  tw.frames(1, 0.25f);
  EXPECT_EQ(text->text, "-100 $");
}

TEST_F(MoneyTest, NothingFallsDueWhilePausedHoweverLong) {
  money->policechase = true;
  tw.frames(1);
  ASSERT_EQ(money->Cash, 400);
  // At scale 0 game time stands still, so the 2000 frames bring the next event no nearer.
  tw.world->setTimeScale(0);
  tw.frames(2000, 1.0f);
  EXPECT_EQ(money->Cash, 400);
  money->policechase = false;
  money->fines = true;
  tw.frames(100, 1.0f);
  EXPECT_EQ(money->Cash, 400);
  tw.world->setTimeScale(1);
  // A step of 2.0 at normal scale is longer than the interval, so the waiting fine runs, once.
  tw.frames(1, 2.0f);
  EXPECT_EQ(money->Cash, -100);
}

TEST_F(MoneyTest, WithBothFlagsOffIndicatorsKeepTheirStateUntilAFlagComesOn) {
  // Both on is a state that neither timed event leaves behind, so an event in the idle frames
  // would show.
  pos->setActive(true);
  neg->setActive(true);
  tw.frames(300, 0.1f);
  EXPECT_EQ(money->Cash, 0);
  EXPECT_EQ(tw.store.writes(), 0);
  EXPECT_TRUE(pos->activeSelf());
  EXPECT_TRUE(neg->activeSelf());

  money->fines = true;  // never due before: the first frame with the flag on runs it
  tw.frames(1, 0.1f);
  EXPECT_EQ(money->Cash, -500);
  EXPECT_FALSE(pos->activeSelf());
  EXPECT_TRUE(neg->activeSelf());
}

}  // namespace
