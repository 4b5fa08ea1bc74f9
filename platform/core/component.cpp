#include "platform/core/component.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace md {

World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const { return type_->name(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  world().refresh(*this);
}

void Component::start(Routine routine) {
  auto handle = routine.release();
  if (!live_) {
    // An object that is off runs no timed steps; the routine never starts.
    handle.destroy();
    return;
  }
  World& w = world();
  auto state = std::make_unique<RoutineState>();
  state->handle = handle;
  state->owner = this;
  handle.promise().state = state.get();
  RoutineState& r = *state;
  w.routines_.push_back(std::move(state));
  ++routineCount_;
  w.resume(r);
}

void Component::stopRoutines() {
  if (routineCount_ == 0) return;
  for (auto& r : world().routines_) {
    if (r->owner != this || r->dead) continue;
    r->dead = true;
    --routineCount_;
    // A routine that stops itself is destroyed once it has suspended.
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
    }
  }
}

}  // namespace md
