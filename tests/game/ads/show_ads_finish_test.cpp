// The delivery-exit interstitial: requested at every end of a contact with a trigger
// tagged exactly "Deliver", and at nothing else.
#include "game/ads/show_ads_finish.h"

#include <gtest/gtest.h>

#include "game/ads/simple_ads.h"
#include "support/test_world.h"

namespace {

// The vehicle's component finds the HUD when it starts and, on leaving a "Deliver" trigger, asks
// the SimpleAds there for an interstitial. The tests call the trigger callbacks directly, without
// physics, and count the shows the service was asked for.
class ShowAdsFinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.settings.set("ads.video.gameId", "game-under-test");
    tw.withGameTypes().make();
    tw.videoAds.pinReady("", false);  // the scene-start interstitial stays out of the counts
  }
  // The vehicle's component, started, with the HUD it should find (or none).
  game::ShowAdsFinish& vehicle(bool withHud = true, bool hudCarriesAds = true) {
    // The HUD must exist before the frame below, in which the component starts and looks for it.
    if (withHud) {
      md::SceneObject& hud = tw.world->createObject("HudCanvas2");
      if (hudCarriesAds) hud.add<game::SimpleAds>();
    }
    auto& c = tw.world->createObject("Vehicle").add<game::ShowAdsFinish>();
    tw.frames(1);
    return c;
  }
  // Requests for a placement that is not ready still count as shows, so the pin in SetUp does not
  // hide those made by an exit.
  int interstitials() const { return tw.videoAds.shows(""); }

  mdtest::TestWorld tw;
};

TEST_F(ShowAdsFinishTest, EveryExitFromTheDeliveryMarkerRequestsAnInterstitial) {
  game::ShowAdsFinish& c = vehicle();
  EXPECT_EQ(c.Canvas.get(), tw.world->find("HudCanvas2"));
  md::Collider& deliver = tw.taggedCollider("Deliver");
  // Entering and staying must not request anything; only the exit does.
  c.onTriggerEnter(deliver);
  c.onTriggerStay(deliver);
  EXPECT_EQ(interstitials(), 0);
  // There is no once-only rule: three exits give the counts 1, 2 and 3.
  for (int exit = 1; exit <= 3; ++exit) {
    c.onTriggerExit(deliver);
    EXPECT_EQ(interstitials(), exit);
  }
}

TEST_F(ShowAdsFinishTest, OtherTagsRequestNothing) {
  game::ShowAdsFinish& c = vehicle();
  // The tag must match exactly, so a small first letter or a trailing blank is enough to refuse
  // it.
  for (const char* tag : {"deliver", "Deliver ", "Load1", "Player", "Untagged"}) c.onTriggerExit(tw.taggedCollider(tag));
  EXPECT_EQ(interstitials(), 0);
}

TEST_F(ShowAdsFinishTest, AMissingHudOrAdsComponentIsAFaultNamingIt) {
  {
    game::ShowAdsFinish& c = vehicle(false);
    EXPECT_FALSE(c.Canvas);
    md::Collider& deliver = tw.taggedCollider("Deliver");
    // guarded turns the fault into a log line naming the component, its object and the callback.
    tw.world->guarded(c, "onTriggerExit", [&] { c.onTriggerExit(deliver); });
    EXPECT_EQ(tw.log.lines().back().text, "ShowAdsFinish on 'Vehicle' failed in onTriggerExit: reference 'Canvas' is empty");
  }
  // The first vehicle goes, and a frame completes its removal, before another object of the same
  // name is made. The block above ends the reference to its component in time.
  tw.world->remove(*tw.world->find("Vehicle"));
  tw.frames(1);
  // This time the HUD is found but has no SimpleAds, so the fault names the object instead of the
  // reference.
  game::ShowAdsFinish& c = vehicle(true, false);
  md::Collider& deliver = tw.taggedCollider("Deliver");
  tw.world->guarded(c, "onTriggerExit", [&] { c.onTriggerExit(deliver); });
  EXPECT_EQ(tw.log.lines().back().text,
            "ShowAdsFinish on 'Vehicle' failed in onTriggerExit: object 'HudCanvas2' carries no SimpleAds");
  EXPECT_EQ(interstitials(), 0);
}

}  // namespace
