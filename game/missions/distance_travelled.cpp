/*
 * Measures the path of its object as a sum of straight moves: the start fixes the first position,
 * and each update adds the distance from there and moves it on. The float sum is the one running
 * total; the text and the stored integer are both derived from it again every frame, so rounding
 * never feeds back into the count.
 */
#include "game/missions/distance_travelled.h"

#include <glm/geometric.hpp>

#include "game/missions/number_format.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr const char* kDistanceKey = "dist";
}  // namespace

void distancetravelled::describe(md::TypeBuilder<distancetravelled>& t) {
  t.about("The odometer: adds up how far its object moves, shows it as a whole number and stores it under \"dist\".");
  t.field("distanceTravelled", &distancetravelled::distanceTravelled)
      .doc("world units moved since the component started; the stored \"dist\" is not added to it");
  t.field("textdistance", &distancetravelled::textdistance)
      .doc("the Text showing the sum, rounded with halves away from zero");
  t.field("distance", &distancetravelled::distance)
      .doc("the sum rounded with halves to even, as last stored under \"dist\"; read from it at the start");
}

void distancetravelled::onStart() {
  lastPosition = object().position();
  distance = world().store().getInt(kDistanceKey, 0);
}

void distancetravelled::onUpdate() {
  const md::Vec3 now = object().position();
  distanceTravelled += glm::distance(now, lastPosition);
  lastPosition = now;
  // The two roundings differ on ties: a sum of exactly 2.5 shows "3" here but is stored as 2.
  textdistance->text = formatWhole(distanceTravelled);
  distance = roundHalfEven(distanceTravelled);
  world().store().setInt(kDistanceKey, distance);
}

}  // namespace game
