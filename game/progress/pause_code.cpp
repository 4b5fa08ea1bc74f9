#include "game/progress/pause_code.h"

#include "platform/core/world.h"

namespace game {

void PauseCode::describe(md::TypeBuilder<PauseCode>& t) {
  t.op("Paused", &PauseCode::Paused);
  t.op("Resume", &PauseCode::Resume);
}

void PauseCode::onStart() { world().setTimeScale(1); }

void PauseCode::Paused() { world().setTimeScale(0); }

void PauseCode::Resume() { world().setTimeScale(1); }

}  // namespace game
