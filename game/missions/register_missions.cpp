/*
 * Adds the mission components to the type registry, pairing each class with a string spelled
 * exactly like the class. A new component of this group needs its header included here and its own
 * add call below to be registered by this function.
 */
#include "game/missions/arrow.h"
#include "game/missions/bump_charge.h"
#include "game/missions/cargo_needs_bed.h"
#include "game/missions/deliver_watermelon.h"
#include "game/missions/deschide_portbagajul.h"
#include "game/missions/distance_travelled.h"
#include "game/missions/level_int.h"
#include "game/missions/level_lock.h"
#include "game/missions/load_guide.h"
#include "game/missions/load_watermelon.h"
#include "game/missions/pending_money.h"
#include "game/missions/pick_up.h"
#include "game/missions/timer.h"
#include "game/missions/watermelon.h"
#include "platform/core/registry.h"

namespace game {

void registerMissionsTypes(md::TypeRegistry& registry) {
  registry.add<Level_int>("Level_int");
  registry.add<LevelLock>("LevelLock");
  registry.add<LoadGuide>("LoadGuide");
  registry.add<LoadWatermelon>("LoadWatermelon");
  registry.add<PendingMoney>("PendingMoney");
  registry.add<Watermelon>("Watermelon");
  registry.add<DeliverWatermelon>("DeliverWatermelon");
  registry.add<DeschidePortbagajul>("DeschidePortbagajul");
  registry.add<BumpCharge>("BumpCharge");
  registry.add<Arrow>("Arrow");
  // The lower-case spelling follows the class, not the file name, so the string does not match the
  // pattern of its neighbours.
  registry.add<distancetravelled>("distancetravelled");
  registry.add<Timer>("Timer");
  registry.add<PickUp>("PickUp");
  registry.add<CargoNeedsBed>("CargoNeedsBed");
}

}  // namespace game
