#include "game/garage/car_select_menu.h"
#include "game/garage/color_changer.h"
#include "game/garage/rewarded_ad.h"
#include "platform/core/registry.h"

namespace game {

void registerGarageTypes(md::TypeRegistry& registry) {
  registry.add<CarSelectMenu>("CarSelectMenu");
  // One paint component per vehicle; the number in the name is the vehicle.
  registry.addFamily<ColorChanger>("ColorChanger", 1, 8);
  registry.add<RewardedAd>("RewardedAd");
}

}  // namespace game
