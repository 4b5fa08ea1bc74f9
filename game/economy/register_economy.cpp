/*
 * Adds the wallet and the two coin components to the registry, each under its class name.
 */
#include "game/economy/coincash.h"
#include "game/economy/coins.h"
#include "game/economy/money.h"
#include "platform/core/registry.h"

namespace game {

void registerEconomyTypes(md::TypeRegistry& registry) {
  registry.add<Money>("Money");
  registry.add<Coins>("Coins");
  registry.add<Coincash>("Coincash");
}

}  // namespace game
