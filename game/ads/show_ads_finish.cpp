/*
 * Turns the end of a trigger contact into an interstitial request. onStart() stores the HUD object
 * by name, and onTriggerExit() relies on that reference later, so the lookup has to come first.
 * The SimpleAds component itself is fetched anew at each matching exit.
 */
#include "game/ads/show_ads_finish.h"

#include "game/ads/simple_ads.h"
#include "game/scene_names.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void ShowAdsFinish::describe(md::TypeBuilder<ShowAdsFinish>& t) {
  t.about(
      "The delivery-exit interstitial, on the player's vehicle: each end of a contact with a trigger tagged "
      "\"Deliver\" requests an interstitial through the SimpleAds of HudCanvas2, ready or not.");
  t.field("Canvas", &ShowAdsFinish::Canvas)
      .doc("carries the SimpleAds; replaced before the first frame by the object named \"HudCanvas2\" (none in a "
           "scene without one)");
  t.looksUp(md::Lookup::name(kHudWalletName, "the interstitial placement used when leaving the delivery point")
                .mustBeShown()
                .onlyOne()
                .carrying("SimpleAds")
                .onlyWhereTagged(kDeliverTag, "with a delivery point"));
}

void ShowAdsFinish::onStart() { Canvas = world().find(kHudWalletName); }

void ShowAdsFinish::onTriggerExit(md::Collider& other) {
  if (other.object().tag() != kDeliverTag) return;
  auto* ads = Canvas->get<SimpleAds>();
  // A HUD without the component is reported with its path, so the request is not dropped silently.
  if (!ads) throw md::Fault("object '" + Canvas->path() + "' carries no SimpleAds");
  ads->ShowVideoAd();
}

}  // namespace game
