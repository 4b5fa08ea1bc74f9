// The rewarded videos of the wallet and of the vehicle-2 control: shown only when ready,
// each outcome logged with its line and level before its effect, nothing for an unknown
// outcome, and no reward for a receiver that has gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/economy/money.h"
#include "game/garage/rewarded_ad.h"
#include "support/test_world.h"

namespace {

const std::string kRewarded = "rewardedVideo";
constexpr const char* kFailedLine = "The ad failed to be shown.";
constexpr const char* kSkippedLine = "The ad was skipped before reaching the end.";
constexpr const char* kFinishedLine = "The ad was successfully shown.";

// A wallet with its cash text, and a vehicle control that refers to the same wallet. The video is
// pinned ready, so a test about an unready one has to pin it back.
class RewardedVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes().make();
    md::World& w = *tw.world;
    md::SceneObject& hud = w.createObject("HudCanvas");
    money = &hud.add<game::Money>();
    money->Cashtext = &w.createObject("CashText", &hud).add<md::Text>();
    rewarded = &w.createObject("Locked2").add<game::RewardedAd>();
    rewarded->moneyclass = money;
    tw.frames(1);
    tw.videoAds.pinReady(kRewarded, true);
  }
  // Watches the wallet's video to its end with the service reporting `result`.
  void watch(md::ShowResult result) {
    // finishPlaying replaces waiting out the video's running time, and the frame after it lets the
    // outcome arrive before the caller checks anything.
    tw.videoAds.pinOutcome(kRewarded, result);
    money->ShowRewardedAd();
    tw.videoAds.finishPlaying();
    tw.frames(1);
  }
  // The default is an amount no test stores, so a key that was never written cannot pass for a
  // real balance.
  int32_t storedCash() const { return tw.store.getInt("Cash", -12345); }
  std::size_t lines(const char* text) const { return tw.log.count(text); }

  mdtest::TestWorld tw;
  game::Money* money = nullptr;
  game::RewardedAd* rewarded = nullptr;
};

TEST_F(RewardedVideoTest, EachOutcomeLogsItsLineAtItsLevelAndOnlyAFinishedVideoPays) {
  const struct {
    md::ShowResult result;
    const char* line;  // null: nothing logged
    std::optional<md::LogLevel> level;
    int32_t pay;
  } cases[] = {
      {md::ShowResult::Failed, kFailedLine, md::LogLevel::Error, 0},
      {md::ShowResult::Skipped, kSkippedLine, md::LogLevel::Info, 0},
      {md::ShowResult::Finished, kFinishedLine, md::LogLevel::Info, 30000},
      {md::kOtherShowResult, nullptr, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(md::describe(c.result));
    // Starting below zero shows that the reward is added to the balance and does not replace it:
    // -500 + 30000 = 29500.
    money->Cash = -500;
    // Log and store carry on from case to case, so each case compares with counts taken just
    // before its video.
    const std::size_t before = tw.log.lines().size();
    const int writes = tw.store.writes();
    watch(c.result);
    EXPECT_EQ(money->Cash, -500 + c.pay);
    EXPECT_EQ(tw.store.writes(), writes + (c.pay ? 1 : 0));
    if (c.pay) {
      EXPECT_EQ(storedCash(), 29500);
    }
    if (!c.line) {
      EXPECT_EQ(tw.log.lines().size(), before);
      continue;
    }
    // Fatal on a mismatch, because back() below is this case's line only if exactly one was added.
    ASSERT_EQ(tw.log.lines().size(), before + 1);
    EXPECT_EQ(tw.log.lines().back().text, c.line);
    EXPECT_EQ(tw.log.lines().back().level, *c.level);
  }
}

TEST_F(RewardedVideoTest, TheLineIsWrittenBeforeTheReward) {
  money->Cash = 100;
  std::optional<int32_t> storedWhenLogged;
  // The echo reads the store at the moment the line is logged. The 100 above is only in memory, so
  // a stored value of 0 means the reward has not been saved yet; afterwards the store holds 100 +
  // 30000 = 30100.
  tw.log.setEcho([&](const md::LogLine& l) {
    if (l.text == kFinishedLine) storedWhenLogged = tw.store.getInt("Cash", 0);
  });
  watch(md::ShowResult::Finished);
  ASSERT_TRUE(storedWhenLogged);
  EXPECT_EQ(*storedWhenLogged, 0);
  EXPECT_EQ(storedCash(), 30100);
}

TEST_F(RewardedVideoTest, TheRewardComesLaterThanTheShowAndOnlyOnce) {
  money->Cash = 0;
  money->ShowRewardedAd();
  EXPECT_EQ(money->Cash, 0);
  EXPECT_EQ(lines(kFinishedLine), 0u);
  // Stops one frame short, at 299 of 300, so the next frame alone must bring the reward. The 60
  // frames after that show it is not paid again.
  tw.frames(5 * 60 - 1);  // the video plays its 5 s
  EXPECT_EQ(money->Cash, 0);
  tw.frames(1);
  EXPECT_EQ(money->Cash, 30000);
  tw.frames(60);
  EXPECT_EQ(money->Cash, 30000);
  EXPECT_EQ(lines(kFinishedLine), 1u);
}

TEST_F(RewardedVideoTest, NotReadyMeansNothingShownNothingLoggedNothingChanged) {
  tw.videoAds.pinReady(kRewarded, false);
  money->Cash = 10;
  const std::size_t before = tw.log.lines().size();
  money->ShowRewardedAd();
  rewarded->ShowRewardedAd();
  tw.frames(60);
  // Wallet and vehicle control each ask once whether a video is ready, and neither goes on to show
  // it.
  EXPECT_EQ(tw.videoAds.asks(kRewarded), 2);
  EXPECT_EQ(tw.videoAds.shows(kRewarded), 0);
  EXPECT_EQ(tw.log.lines().size(), before);
  EXPECT_EQ(money->Cash, 10);
  EXPECT_EQ(tw.store.writes(), 0);
}

TEST_F(RewardedVideoTest, ASecondShowBeforeTheFirstOutcomeIsASecondRequest) {
  money->Cash = 0;
  money->ShowRewardedAd();
  money->ShowRewardedAd();  // the first still plays: the service refuses this one
  // The count covers requests, including the refused one. The refusal arrives as a failed outcome
  // on the next frame while the first video plays on, and that first video still pays its single
  // reward.
  EXPECT_EQ(tw.videoAds.shows(kRewarded), 2);
  tw.frames(1);
  EXPECT_EQ(tw.log.count(kFailedLine, md::LogLevel::Error), 1u);
  tw.videoAds.finishPlaying();
  tw.frames(1);
  EXPECT_EQ(lines(kFinishedLine), 1u);
  EXPECT_EQ(money->Cash, 30000);
}

TEST_F(RewardedVideoTest, AReceiverGoneWithItsSceneGetsNothing) {
  money->Cash = 0;
  money->ShowRewardedAd();
  // Removed while its video is playing. The outcome then reaches no handler, so even the finished
  // line is absent, and this is not logged as an error. `money` is not used after this point.
  tw.world->remove(money->object());
  tw.frames(1);
  tw.videoAds.finishPlaying();
  tw.frames(1);
  EXPECT_EQ(lines(kFinishedLine), 0u);
  EXPECT_EQ(tw.store.writes(), 0);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(RewardedVideoTest, TheVehicleVideoGrantsNothingUnlessFinished) {
  for (md::ShowResult r : {md::ShowResult::Failed, md::ShowResult::Skipped, md::kOtherShowResult}) {
    tw.videoAds.pinOutcome(kRewarded, r);
    rewarded->ShowRewardedAd();
    tw.videoAds.finishPlaying();
    tw.frames(1);
  }
  // All three videos were shown, but only two left a line: the unknown outcome logs nothing, and
  // the skipped one is logged as information, which leaves one error.
  EXPECT_EQ(tw.videoAds.shows(kRewarded), 3);
  EXPECT_EQ(tw.store.writes(), 0);
  EXPECT_EQ(tw.log.count(kFailedLine, md::LogLevel::Error), 1u);
  EXPECT_EQ(tw.log.count(kSkippedLine, md::LogLevel::Info), 1u);
  EXPECT_EQ(tw.errors(), 1u);  // the failed line only
}

TEST_F(RewardedVideoTest, AFaultInTheHandlerIsLoggedAsTheReceivers) {
  // Makes the handler fail when it reaches for the wallet. The finished line is written before
  // that, so it still appears once, followed by an error that names the component, its object, the
  // handler and the empty reference.
  rewarded->moneyclass = nullptr;
  tw.videoAds.pinOutcome(kRewarded, md::ShowResult::Finished);
  rewarded->ShowRewardedAd();
  tw.videoAds.finishPlaying();
  tw.frames(1);
  EXPECT_EQ(lines(kFinishedLine), 1u);
  EXPECT_EQ(tw.log.lines().back().text,
            "RewardedAd on 'Locked2' failed in HandleShowResult: reference 'moneyclass' is empty");
}

}  // namespace
