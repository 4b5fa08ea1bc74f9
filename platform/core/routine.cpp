/*
 * Records when a suspended routine may resume; World::runRoutines passes it over until a later
 * frame and, for timed waits, dueTime.
 */
#include "platform/core/routine.h"

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace md::detail {

void WaitAwaiter::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  const Time& t = s->owner->world().time();
  s->suspendedFrame = t.frame;
  s->waitsForTime = !frameOnly;
  s->dueTime = t.gameTime + seconds;
}

}  // namespace md::detail
