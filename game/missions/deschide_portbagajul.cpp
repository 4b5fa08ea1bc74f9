/*
 * Swaps two trunk models by switching one off and the other on. onEnable has to bind both
 * references first, because the open and close operations use them directly without a lookup of
 * their own.
 */
#include "game/missions/deschide_portbagajul.h"

#include "platform/core/world.h"

namespace game {

namespace {
// These are scene object names, and their capitals differ from the registered field names:
// "PortbagajDeschis" here, "portbagajdeschis" for the field.
constexpr const char* kOpenModel = "PortbagajDeschis";
constexpr const char* kClosedModel = "PortbagajInchis";
}  // namespace

void DeschidePortbagajul::describe(md::TypeBuilder<DeschidePortbagajul>& t) {
  t.about("The trunk of a vehicle with a load bed: shows the open or the closed trunk model.");
  t.field("Portbagajinchis", &DeschidePortbagajul::Portbagajinchis)
      .doc("the closed-trunk model; found by the name \"PortbagajInchis\" when switched on");
  t.field("portbagajdeschis", &DeschidePortbagajul::portbagajdeschis)
      .doc("the open-trunk model; found by the name \"PortbagajDeschis\" when switched on, then hidden");
  t.op("deschideportbagaj", &DeschidePortbagajul::deschideportbagaj).doc("opens the trunk");
  t.op("inchideportbagaj", &DeschidePortbagajul::inchideportbagaj).doc("closes the trunk");
  t.looksUp(md::Lookup::name(kOpenModel, "the open and closed trunk models").onlyOne());
  t.looksUp(md::Lookup::name(kClosedModel, "the open and closed trunk models").onlyOne());
}

void DeschidePortbagajul::onEnable() {
  md::World& w = world();
  // The open model is hidden from the first lookup on, so later ones keep the earlier reference.
  if (md::SceneObject* open = w.find(kOpenModel)) portbagajdeschis = open;
  // The closed model is hidden while the trunk is open, so a lookup at that time misses it and the
  // earlier reference stays in use.
  if (md::SceneObject* closed = w.find(kClosedModel)) Portbagajinchis = closed;
  // Hiding must follow the lookup, since the search passes over hidden objects.
  portbagajdeschis->setActive(false);
}

void DeschidePortbagajul::deschideportbagaj() {
  Portbagajinchis->setActive(false);
  portbagajdeschis->setActive(true);
}

void DeschidePortbagajul::inchideportbagaj() {
  portbagajdeschis->setActive(false);
  Portbagajinchis->setActive(true);
}

}  // namespace game
