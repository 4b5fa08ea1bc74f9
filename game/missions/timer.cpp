#include "game/missions/timer.h"

#include <algorithm>

#include "game/missions/number_format.h"
#include "platform/core/world.h"

namespace game {

void Timer::describe(md::TypeBuilder<Timer>& t) {
  t.about("A countdown: shows the seconds left with two decimals; when they are up, shows \"0.00\" and the "
          "time-expired panel once.");
  t.field("Numbers", &Timer::Numbers).doc("the Text showing the seconds left");
  t.field("mainTimer", &Timer::mainTimer).doc("the starting time in seconds");
  t.field("canCount", &Timer::canCount).doc("counting is on; switched off for good when the time is up");
  t.field("TimeExpired", &Timer::TimeExpired).doc("the time-expired panel, shown when the time is up");
}

void Timer::onStart() { timer_ = mainTimer; }

void Timer::onUpdate() {
  if (timer_ >= 0 && canCount) {
    timer_ -= world().time().deltaTime;
    // The last counting frame usually ends a little below 0; it shows "0.00" rather than
    // "-0.01" (docs/cargo.md), and the time-up step follows in the next frame.
    Numbers->text = formatTwoDecimals(std::max(timer_, 0.0f));
  } else if (timer_ <= 0 && !doOnce_) {
    canCount = false;
    doOnce_ = true;
    Numbers->text = "0.00";
    timer_ = 0;
    TimeExpired->setActive(true);
  }
}

}  // namespace game
