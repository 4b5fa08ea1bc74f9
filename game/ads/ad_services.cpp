/*
 * Fetches the ad services and identifiers from the world's services, turning an absent service or
 * an empty identifier into a md::Fault, so callers need no check of their own.
 */
#include "game/ads/ad_services.h"

#include "platform/core/fault.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace game {

md::VideoAdService& videoAdsOf(md::World& world) {
  if (!world.services().videoAds) throw md::Fault("no video ad service is attached to the world");
  return *world.services().videoAds;
}

md::BannerAdService& bannerAdsOf(md::World& world) {
  if (!world.services().bannerAds) throw md::Fault("no banner ad service is attached to the world");
  return *world.services().bannerAds;
}

std::string adIdentifier(md::World& world, const char* name) {
  const md::Settings* settings = world.services().settings;
  // Absent settings leave the id empty and so end in the same fault.
  std::string id = settings ? settings->get(name) : std::string();
  if (id.empty()) throw md::Fault(std::string("setting '") + name + "' holds no identifier");
  return id;
}

}  // namespace game
