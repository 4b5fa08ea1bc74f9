/*
 * Wires the fixture's own services into a world in steps: the constructor registers platform
 * types, withGameTypes() optionally adds the game's, then make() builds the world.
 * taggedCollider() and frames() dereference that world, so make() must come before them.
 */
#include "support/test_world.h"

#include "game/register_game.h"
#include "platform/physics/box_collider.h"
#include "platform/register_platform.h"

namespace mdtest {

TestWorld::TestWorld() { md::registerPlatformTypes(registry); }

TestWorld& TestWorld::withGameTypes() {
  game::registerGameTypes(registry);
  return *this;
}

md::World& TestWorld::make() {
  md::Services s;
  s.store = &store;
  s.log = &log;
  s.device = &device;
  s.settings = &settings;
  s.audio = &audio;
  s.videoAds = &videoAds;
  s.bannerAds = &bannerAds;
  // On a second call the previous world is destroyed here, and references into it dangle.
  world = std::make_unique<md::World>(registry, s);
  world->addServiceClock(videoAds);
  world->addServiceClock(bannerAds);
  return *world;
}

md::Collider& TestWorld::taggedCollider(const std::string& tag) {
  md::SceneObject& o = world->createObject("Tagged " + tag);
  o.setTag(tag);
  o.setActive(false);
  return o.add<md::BoxCollider>();
}

void TestWorld::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world->frame(dt);
}

}  // namespace mdtest
