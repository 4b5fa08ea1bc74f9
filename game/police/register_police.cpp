/*
 * Adds the police chase's five component types to the type registry, each under a name spelled
 * exactly like its class, including the unusual spelling of PolicChaseAnimation.
 */
#include "game/police/chase_escape.h"
#include "game/police/polic_chase_animation.h"
#include "game/police/police_crash.h"
#include "game/police/radar.h"
#include "game/police/random_police_spawner.h"
#include "platform/core/registry.h"

namespace game {

void registerPoliceTypes(md::TypeRegistry& registry) {
  registry.add<RandomPoliceSpawner>("RandomPoliceSpawner");
  registry.add<PolicChaseAnimation>("PolicChaseAnimation");
  registry.add<PoliceCrash>("PoliceCrash");
  registry.add<Radar>("Radar");
  registry.add<ChaseEscape>("ChaseEscape");
}

}  // namespace game
