// The simulated video service: readiness over time, one video at a time, outcomes that
// arrive once and only at a later advance.
#include "platform/ads/simulated_video_ads.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Drives the simulated video service frame by frame and checks when placements become ready and
// when results come back. Settings from behaviour() give the unnamed interstitial and the rewarded
// placement different times, so a mix-up between them shows. A test advances until a placement is
// ready or pins it ready, calls show, and then advances again, because results are handed over
// only inside advance. Results collects what a callback receives, which lets a test tell no
// result, one result and a repeated result apart.
constexpr float kFrame = 1.0f / 60.0f;
const std::string kRewarded = "rewardedVideo";

// The interstitial is ready after 1 s and lasts 2 s; the rewarded video is ready after 0.5 s and
// lasts 3 s. Only the rewarded one takes the given outcome.
md::VideoAdBehaviour behaviour(md::ShowResult outcome = md::ShowResult::Finished) {
  md::VideoAdBehaviour b;
  b.interstitial.readyAfter = 1.0;
  b.interstitial.length = 2.0;
  md::PlacementBehaviour rewarded;
  rewarded.readyAfter = 0.5;
  rewarded.length = 3.0;
  rewarded.outcome = outcome;
  b.named[kRewarded] = rewarded;
  return b;
}

// Advances by whole frames of 1/60 s.
void run(md::SimulatedVideoAds& ads, int frames) {
  // Tests check the very frame on which something changes: a 3 s video must still play after 179
  // frames and be over after 180.
  for (int i = 0; i < frames; ++i) ads.advance(kFrame);
}

struct Results {
  std::vector<md::ShowResult> got;
  md::ShowResultCallback callback() {
    // The callback keeps a pointer to this object, so a Results must stay where it is until the
    // last advance that could report to it.
    return [this](md::ShowResult r) { got.push_back(r); };
  }
};

TEST(SimulatedVideoAdsTest, PlacementsBecomeReadyAfterTheirTimeAndAgainAfterEachShow) {
  md::VideoAdBehaviour b = behaviour();
  // A placement whose readyAfter is cleared never becomes ready, however long the test runs.
  b.named["neverServed"].readyAfter.reset();
  md::SimulatedVideoAds ads(b);
  EXPECT_FALSE(ads.isReady());
  EXPECT_FALSE(ads.isReady(kRewarded));
  run(ads, 30);  // 0.5 s
  EXPECT_FALSE(ads.isReady());
  EXPECT_TRUE(ads.isReady(kRewarded));
  run(ads, 30);  // 1 s
  EXPECT_TRUE(ads.isReady());
  // Each isReady() call counts as an ask, whatever it answers. The interstitial was asked about at
  // 0, 0.5 and 1 s, the rewarded placement only at 0 and 0.5 s.
  EXPECT_EQ(ads.asks(""), 3);
  EXPECT_EQ(ads.asks(kRewarded), 2);

  // Loading of the next video starts at the show, not when the video ends: the placement is ready
  // again after 60 frames, while this 2 s video would play for 120.
  ads.show();
  EXPECT_FALSE(ads.isReady());  // loading the next one
  run(ads, 59);
  EXPECT_FALSE(ads.isReady());
  run(ads, 1);
  EXPECT_TRUE(ads.isReady());

  run(ads, 600);
  EXPECT_FALSE(ads.isReady("neverServed"));
  EXPECT_FALSE(ads.isReady("notInTheSettings"));
  // An unknown placement is not an error; it is never ready, and the ask is still counted.
  EXPECT_EQ(ads.asks("notInTheSettings"), 1);
}

TEST(SimulatedVideoAdsTest, AnOutcomeArrivesOnceAtTheAdvanceWhenTheVideoEnds) {
  // Failed is not in this list because such a video never plays; it has its own test below.
  const md::ShowResult outcomes[] = {md::ShowResult::Finished, md::ShowResult::Skipped, md::kOtherShowResult};
  for (md::ShowResult outcome : outcomes) {
    SCOPED_TRACE(md::describe(outcome));
    md::SimulatedVideoAds ads(behaviour(outcome));
    run(ads, 30);
    Results results;
    ads.show(kRewarded, results.callback());
    EXPECT_TRUE(results.got.empty());  // never inside the show
    ASSERT_NE(ads.playing(), nullptr);
    EXPECT_EQ(ads.playing()->placement, kRewarded);
    EXPECT_TRUE(ads.playing()->reportsResult);
    run(ads, 179);
    EXPECT_TRUE(results.got.empty());
    run(ads, 1);  // 3 s
    EXPECT_EQ(results.got, std::vector<md::ShowResult>{outcome});
    EXPECT_EQ(ads.playing(), nullptr);
    // Ten more seconds must not repeat the result.
    run(ads, 600);
    EXPECT_EQ(results.got.size(), 1u);
    EXPECT_EQ(ads.shows(kRewarded), 1);
  }
}

TEST(SimulatedVideoAdsTest, AFailingVideoReportsAtTheNextAdvanceWithoutPlaying) {
  md::SimulatedVideoAds ads(behaviour(md::ShowResult::Failed));
  run(ads, 30);
  Results results;
  ads.show(kRewarded, results.callback());
  // The placement was ready, so the failure comes from its outcome setting. Nothing plays even for
  // a moment, yet the callback still waits for the next advance.
  EXPECT_EQ(ads.playing(), nullptr);
  EXPECT_TRUE(results.got.empty());
  run(ads, 1);
  EXPECT_EQ(results.got, std::vector<md::ShowResult>{md::ShowResult::Failed});
}

TEST(SimulatedVideoAdsTest, AShowThatCannotPlayNowFailsAndLeavesThePlayingVideoAlone) {
  md::SimulatedVideoAds ads(behaviour());
  Results early;
  ads.show(kRewarded, early.callback());  // not ready yet
  EXPECT_EQ(ads.playing(), nullptr);
  run(ads, 1);
  EXPECT_EQ(early.got, std::vector<md::ShowResult>{md::ShowResult::Failed});

  run(ads, 60);
  ads.show();  // an interstitial plays
  // Pinning makes sure that the playing interstitial is the only reason left for the next show to
  // fail.
  ads.pinReady(kRewarded, true);
  Results second;
  ads.show(kRewarded, second.callback());  // one video at a time
  ads.show();                              // dropped, but asked for
  // Refused shows count too: the interstitial has one that played and one dropped, the rewarded
  // placement one made too early and one made while another video played.
  EXPECT_EQ(ads.shows(""), 2);
  EXPECT_EQ(ads.shows(kRewarded), 2);
  run(ads, 1);
  EXPECT_EQ(second.got, std::vector<md::ShowResult>{md::ShowResult::Failed});
  ASSERT_NE(ads.playing(), nullptr);
  EXPECT_EQ(ads.playing()->placement, "");
  // The interstitial was shown without a callback, so it has no result to report.
  EXPECT_FALSE(ads.playing()->reportsResult);
  // With the single frame above this makes 120 frames, the full 2 s. The refused shows neither
  // shortened nor restarted the video.
  run(ads, 119);  // the interstitial's 2 s
  EXPECT_EQ(ads.playing(), nullptr);
}

TEST(SimulatedVideoAdsTest, FinishingOrSkippingEndsThePlayingVideoAtTheNextAdvance) {
  md::SimulatedVideoAds ads(behaviour());
  // The pin lets the second show follow the first at once, without the half second of loading.
  ads.pinReady(kRewarded, true);
  EXPECT_FALSE(ads.finishPlaying());
  EXPECT_FALSE(ads.skipPlaying());

  Results finished, skipped;
  ads.show(kRewarded, finished.callback());
  // The call only marks the video as ended; the result still waits for the advance.
  EXPECT_TRUE(ads.finishPlaying());
  EXPECT_TRUE(finished.got.empty());
  run(ads, 1);
  EXPECT_EQ(finished.got, std::vector<md::ShowResult>{md::ShowResult::Finished});

  ads.show(kRewarded, skipped.callback());
  EXPECT_TRUE(ads.skipPlaying());
  run(ads, 1);
  EXPECT_EQ(skipped.got, std::vector<md::ShowResult>{md::ShowResult::Skipped});
}

TEST(SimulatedVideoAdsTest, PinsOverrideTheSettings) {
  md::SimulatedVideoAds ads(behaviour());
  ads.pinReady("", true);
  EXPECT_TRUE(ads.isReady());
  ads.show();
  EXPECT_TRUE(ads.isReady());  // pinned: no reloading
  // A pin of false wins over the settings as well: ten seconds pass where half a second would do.
  ads.pinReady(kRewarded, false);
  run(ads, 600);
  EXPECT_FALSE(ads.isReady(kRewarded));

  ads.pinReady(kRewarded, true);
  ads.pinOutcome(kRewarded, md::ShowResult::Skipped);
  Results results;
  ads.show(kRewarded, results.callback());
  // Finishing early ends the video, but the pinned outcome decides what is reported, so the
  // receiver hears Skipped.
  ads.finishPlaying();
  run(ads, 1);
  EXPECT_EQ(results.got, std::vector<md::ShowResult>{md::ShowResult::Skipped});
}

TEST(SimulatedVideoAdsTest, AShowFromInsideACallbackReportsAtALaterAdvance) {
  md::VideoAdBehaviour b = behaviour();
  // A video of no length ends at the next advance, so each frame can carry one result.
  b.named[kRewarded].length = 0;
  md::SimulatedVideoAds ads(b);
  ads.pinReady(kRewarded, true);
  int calls = 0;
  // A named std::function is needed because the lambda passes itself on to the next show.
  std::function<void(md::ShowResult)> again = [&](md::ShowResult) {
    if (++calls < 3) ads.show(kRewarded, again);
  };
  ads.show(kRewarded, again);
  // The count goes 1, 2, 3, one per frame. If advance also delivered results queued while it was
  // running, all three calls would come in the first frame.
  for (int frame = 1; frame <= 3; ++frame) {
    run(ads, 1);
    EXPECT_EQ(calls, frame);
  }
}

TEST(SimulatedVideoAdsTest, AThrowingReceiverDoesNotKeepTheOthersFromTheirOutcomes) {
  md::SimulatedVideoAds ads(behaviour());
  Results later;
  // Neither show can play, as nothing is ready at time 0, so two Failed results wait for the same
  // advance.
  ads.show(kRewarded, [](md::ShowResult) { throw std::runtime_error("receiver broke"); });
  ads.show(kRewarded, later.callback());
  // The exception still reaches the caller of advance, but the second receiver has its result by
  // then, with no further advance.
  EXPECT_THROW(ads.advance(kFrame), std::runtime_error);
  EXPECT_EQ(later.got, std::vector<md::ShowResult>{md::ShowResult::Failed});
}

TEST(SimulatedVideoAdsTest, InitialiseRecordsWhatTheGameGave) {
  md::SimulatedVideoAds ads(behaviour());
  EXPECT_EQ(ads.initialisations(), 0);
  ads.initialise("game-1", true);
  // A second call replaces the game id and the test mode, while the count keeps growing.
  ads.initialise("game-2", false);
  EXPECT_EQ(ads.initialisations(), 2);
  EXPECT_EQ(ads.gameId(), "game-2");
  EXPECT_FALSE(ads.testMode());
}

TEST(SimulatedVideoAdsTest, OutcomesDescribeThemselves) {
  EXPECT_EQ(md::describe(md::ShowResult::Failed), "failed");
  EXPECT_EQ(md::describe(md::ShowResult::Skipped), "skipped");
  EXPECT_EQ(md::describe(md::ShowResult::Finished), "finished");
  // A value outside the three named results is described by its number.
  EXPECT_EQ(md::describe(md::kOtherShowResult), "other (3)");
}

}  // namespace
