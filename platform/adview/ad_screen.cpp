/*
 * Mirrors the simulated ad services onto scene objects and passes the player's taps back to them.
 * No ad state is kept here: onUpdate asks the services afresh each time, and the tap operations
 * only call a service, so the screen changes when a later update reads the new state. Each access
 * casts to the simulated class; with another service or none the cast gives null, the cards are
 * hidden and taps do nothing.
 */
#include "platform/adview/ad_screen.h"

#include <cmath>

#include "platform/ads/simulated_banner_ads.h"
#include "platform/ads/simulated_video_ads.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

namespace {
// An empty reference is skipped, and setActive is called only on a real change, so calling this
// every update does not switch the object again and again.
void show(const ObjectRef& o, bool shown) {
  if (SceneObject* obj = o.get(); obj && obj->activeSelf() != shown) obj->setActive(shown);
}
// Writes only when the text differs, so an unchanged countdown second leaves the component
// untouched.
void say(const ComponentRef<Text>& t, const std::string& text) {
  if (Text* c = t.get(); c && c->text != text) c->text = text;
}
}  // namespace

void AdScreen::describe(TypeBuilder<AdScreen>& t) {
  t.about("What the simulated ad services show: the playing video as a full-screen card with its countdown and a "
          "Skip control once the placement allows it, the banner as a strip at the top, the banner service's "
          "interstitial as a card with Close.");
  t.field("videoCard", &AdScreen::videoCard).doc("the full-screen card shown while a video plays");
  t.field("videoText", &AdScreen::videoText).doc("its text: what plays and the seconds left");
  t.field("skipButton", &AdScreen::skipButton).doc("the Skip control, shown once the video may be skipped");
  t.field("bannerStrip", &AdScreen::bannerStrip).doc("the strip at the top shown while a banner is loaded");
  t.field("bannerText", &AdScreen::bannerText).doc("its text: the banner's unit");
  t.field("interstitialCard", &AdScreen::interstitialCard).doc("the card shown while an interstitial is on screen");
  t.field("interstitialText", &AdScreen::interstitialText).doc("its text: the interstitial's unit");
  t.op("Skip", &AdScreen::Skip).doc("the player skips the playing video, once it may be skipped");
  t.op("TapBanner", &AdScreen::TapBanner).doc("the player taps the banner: opened, left the application, closed");
  t.op("TapInterstitial", &AdScreen::TapInterstitial).doc("the player taps the interstitial");
  t.op("CloseInterstitial", &AdScreen::CloseInterstitial).doc("the player closes the interstitial");
}

void AdScreen::onUpdate() {
  auto* video = dynamic_cast<SimulatedVideoAds*>(world().services().videoAds);
  auto* banner = dynamic_cast<SimulatedBannerAds*>(world().services().bannerAds);
  const SimulatedVideoAds::Playing* playing = video ? video->playing() : nullptr;
  show(videoCard, playing != nullptr);
  if (playing) {
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time remains; max keeps a
    // negative remainder at 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0, playing->remaining)));
    const bool rewarded = playing->reportsResult;
    say(videoText, std::string(rewarded ? "Rewarded video (test ad): watch to the end for the reward, "
                                        : "Video ad (test ad): ends in ") +
                       std::to_string(left) + " s");
    // Asked on each update because the answer can change during the video. With no video playing
    // the button keeps its last state.
    show(skipButton, playing->skippable());
  }
  const auto banners = banner ? banner->bannersOnScreen() : std::vector<SimulatedBannerAds::OnScreen>();
  show(bannerStrip, !banners.empty());
  // With several banners loaded, the strip names the last in the list.
  if (!banners.empty()) say(bannerText, "Test banner ad - " + banners.back().unitId);
  // An empty string stands for no interstitial, whether the service reports none or is not the
  // simulated one.
  const std::string interstitial = banner ? banner->interstitialOnScreen() : std::string();
  show(interstitialCard, !interstitial.empty());
  if (!interstitial.empty()) say(interstitialText, "Interstitial ad (test ad): " + interstitial);
}

// Checks skippable again rather than relying on the button being hidden, since the operation can
// be called without it.
void AdScreen::Skip() {
  auto* video = dynamic_cast<SimulatedVideoAds*>(world().services().videoAds);
  if (video && video->playing() && video->playing()->skippable()) video->skipPlaying();
}

void AdScreen::TapBanner() {
  if (auto* banner = dynamic_cast<SimulatedBannerAds*>(world().services().bannerAds)) banner->pressBanner();
}

void AdScreen::TapInterstitial() {
  if (auto* banner = dynamic_cast<SimulatedBannerAds*>(world().services().bannerAds)) banner->pressInterstitial();
}

// The card is not hidden here; onUpdate does that once the service reports no interstitial.
void AdScreen::CloseInterstitial() {
  if (auto* banner = dynamic_cast<SimulatedBannerAds*>(world().services().bannerAds)) banner->closeInterstitial();
}

}  // namespace md
