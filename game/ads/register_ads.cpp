/*
 * Adds the ad components to the registry, each under a name spelled like its class.
 */
#include "game/ads/banner_ads.h"
#include "game/ads/show_ads_finish.h"
#include "game/ads/simple_ads.h"
#include "platform/core/registry.h"

namespace game {

void registerAdsTypes(md::TypeRegistry& registry) {
  registry.add<SimpleAds>("SimpleAds");
  registry.add<ShowAdsFinish>("ShowAdsFinish");
  registry.add<BannerAds>("BannerAds");
}

}  // namespace game
