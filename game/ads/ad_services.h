// How the ad components reach the ad services and their identifiers.
#pragma once

#include <string>

namespace md {
class World;
class VideoAdService;
class BannerAdService;
}  // namespace md

namespace game {

/// The world's video ad service; a fault when none is attached.
md::VideoAdService& videoAdsOf(md::World& world);
/// The world's banner ad service; a fault when none is attached.
md::BannerAdService& bannerAdsOf(md::World& world);
/// The identifier held by setting `name`; a fault naming the setting when it is empty.
std::string adIdentifier(md::World& world, const char* name);

}  // namespace game
