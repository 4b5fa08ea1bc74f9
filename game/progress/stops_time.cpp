/*
 * Sets the time scale to zero on enabling, and again on an update that finds it changed; nothing
 * here sets time running again.
 */
#include "game/progress/stops_time.h"

#include "platform/core/world.h"

namespace game {

void StopsTime::describe(md::TypeBuilder<StopsTime>& t) {
  t.about("While its object is shown, game time stands still (time scale 0): a panel that ends the run, such as "
          "the time-expired panel. Opening a scene starts time again.");
}

void StopsTime::onEnable() { world().setTimeScale(0); }

void StopsTime::onUpdate() {
  if (world().time().timeScale != 0) world().setTimeScale(0);
}

}  // namespace game
