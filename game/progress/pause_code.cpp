/*
 * Runs and stops game time through the world's one time scale, which is set to either 0 or 1 here;
 * a different scale in force before a pause is not remembered.
 */
#include "game/progress/pause_code.h"

#include "platform/core/world.h"

namespace game {

void PauseCode::describe(md::TypeBuilder<PauseCode>& t) {
  t.about("The pause: game time, timed waits and physics stand still while frames and controls go on. A scene with "
          "one starts running.");
  t.op("Paused", &PauseCode::Paused).doc("sets the time scale to 0, for the whole engine");
  t.op("Resume", &PauseCode::Resume).doc("sets the time scale to 1");
}

void PauseCode::onStart() { world().setTimeScale(1); }

void PauseCode::Paused() { world().setTimeScale(0); }

void PauseCode::Resume() { world().setTimeScale(1); }

}  // namespace game
