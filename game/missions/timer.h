// A countdown: shows the remaining seconds with two decimals and, when the time is up,
// shows "0.00" and the time-expired panel, once.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class Timer : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Timer>& t);

  /// Sets the remaining time to the starting time.
  void onStart() override;
  /// Counts down by the frame time while time is left, or runs the time-up step once.
  void onUpdate() override;

  /// The remaining time in seconds.
  float remaining() const { return timer_; }
  /// True once the time-up step has run.
  bool timeUp() const { return doOnce_; }

  md::ComponentRef<md::Text> Numbers;
  float mainTimer = 0;
  bool canCount = true;
  md::ObjectRef TimeExpired;

 private:
  float timer_ = 0;
  bool doOnce_ = false;
};

}  // namespace game
