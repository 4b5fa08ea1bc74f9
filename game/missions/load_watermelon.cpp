#include "game/missions/load_watermelon.h"

#include <string>

#include "game/missions/cargo_names.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace game {

namespace {
// A marker found hidden is not found at all; the reference from an earlier lookup stays.
void lookUp(md::World& world, std::string_view name, md::ObjectRef& into) {
  if (md::SceneObject* found = world.find(name)) into = found;
}
}  // namespace

void LoadWatermelon::describe(md::TypeBuilder<LoadWatermelon>& t) {
  t.about("The cargo cycle, on the player's vehicle: loads a cargo piece at a shown load point, shows the delivery "
          "marker and arrows, and brings the load points back and hides the delivery marker after timed waits.");
  t.field("Watermelon", &LoadWatermelon::Watermelon).doc("the cargo-piece template copied at each load; required");
  t.fields("LoadIcon", &LoadWatermelon::LoadIcon)
      .doc("the load markers; found by the names \"Load1\" ... \"Load4\" when switched on");
  t.field("DeliveryIcon", &LoadWatermelon::DeliveryIcon)
      .doc("the delivery marker; found by the name \"Deliver\" and hidden when switched on");
  t.field("Arrow", &LoadWatermelon::Arrow).doc("the direction arrow shown while cargo is to be delivered");
  t.field("Arrowinterior", &LoadWatermelon::Arrowinterior).doc("a second direction arrow, switched with Arrow");
  t.field("SpawnWatermelon1", &LoadWatermelon::SpawnWatermelon1)
      .doc("where new pieces appear; found by the name \"SpawnWatermelon1\" when switched on");
  t.validate([](const LoadWatermelon& c) {
    return c.Watermelon ? std::string() : "field 'Watermelon' needs the cargo-piece template";
  });
  t.looksUp(md::Lookup::name(loadStem(), "the pick-up points, each with its trigger tagged the same")
                .numbered(1, kLoadPoints)
                .withTrigger(loadStem())
                .mustBeShown()
                .onlyOne()
                .vehicleReaches());
  t.looksUp(md::Lookup::name(kDeliverTag, "the delivery point, with its trigger tagged the same")
                .withTrigger(kDeliverTag)
                .mustBeShown()
                .onlyOne()
                .vehicleReaches());
  t.looksUp(md::Lookup::name(std::string(kSpawnPointName), "where new cargo appears, above the load bed")
                .mustBeShown()
                .onlyOne());
  t.looksUp(md::Lookup::tag(std::string(kLoadBedTag), "the trigger filling the load bed")
                .withTrigger(std::string(kLoadBedTag))
                .onlyOne());
}

void LoadWatermelon::onEnable() {
  md::World& w = world();
  for (int n = 1; n <= kLoadPoints; ++n) lookUp(w, loadName(n), LoadIcon[n]);
  lookUp(w, kDeliverTag, DeliveryIcon);
  if (md::SceneObject* marker = DeliveryIcon.get()) marker->setActive(false);
  lookUp(w, kSpawnPointName, SpawnWatermelon1);
}

void LoadWatermelon::onTriggerStay(md::Collider& other) {
  const std::string& tag = other.object().tag();
  // Each its own test, as the tag cannot match two of them.
  for (int n = 1; n <= kLoadPoints; ++n)
    if (tag == loadName(n)) load(n);
  if (tag == kDeliverTag) deliver();
}

void LoadWatermelon::load(int point) {
  if (!Watermelon) throw md::Fault("field 'Watermelon' holds no template");
  const md::SceneObject& spawn = *SpawnWatermelon1;
  md::SceneObject& piece = world().instantiate(*Watermelon, spawn.position(), spawn.rotation());
  // The piece starts moving with the bed below it, so it lands in the bed of a vehicle
  // creeping through the load point rather than behind it.
  const md::RigidBody* bed = object().get<md::RigidBody>();
  if (md::RigidBody* body = piece.get<md::RigidBody>(); body && bed) body->setVelocity(bed->velocity());
  // Shown before the arrows: an arrow looks the marker up by name when it is switched on.
  DeliveryIcon->setActive(true);
  // Hiding the marker hides its trigger, which ends the contact: one piece per visit.
  LoadIcon[point]->setActive(false);
  Arrow->setActive(true);
  Arrowinterior->setActive(true);
  start(reloadWait());
}

void LoadWatermelon::deliver() {
  showLoadIcons();
  Arrow->setActive(false);
  Arrowinterior->setActive(false);
  // One more wait at every step spent here; the first to end hides the marker and so ends the stay.
  start(deliveryWait());
}

void LoadWatermelon::showLoadIcons() {
  for (int n = 1; n <= kLoadPoints; ++n) LoadIcon[n]->setActive(true);
}

md::Routine LoadWatermelon::reloadWait() {
  co_await md::waitSeconds(kReloadSeconds);
  showLoadIcons();
}

md::Routine LoadWatermelon::deliveryWait() {
  co_await md::waitSeconds(kDeliverySeconds);
  DeliveryIcon->setActive(false);
}

}  // namespace game
