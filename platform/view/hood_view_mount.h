// Where the hood view rides on a vehicle: an object inside the vehicle (above the bonnet,
// looking forward) whose pose a camera rig takes by becoming its child.
//
// The jitter fix: a suspension that is still bouncing (a landing, a kerb, the moment the view
// is switched on) shakes a camera fixed to the body. While a fix runs, the mount follows the
// vehicle's sideways and forward movement exactly but its movement along the vehicle's up
// axis only at `jitterDamping` per second, so the bounce is smoothed away; over the fix the
// following eases to full, and the fix ends with the mount back on its place in the vehicle.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class HoodViewMount : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<HoodViewMount>& t);

  /// Remembers the mount's place in the vehicle (its local pose as built).
  void onCreate() override;
  /// Runs the jitter fix while it lasts.
  void onUpdate() override;
  /// A mount switched off ends its fix at its place in the vehicle.
  void onDisable() override;

  /// Starts the jitter fix, or starts it afresh when one is running.
  void FixJitter();
  /// True while a jitter fix runs.
  bool fixing() const { return remaining_ > 0; }
  /// The mount's place in the vehicle (local position).
  const Vec3& restPosition() const { return restPosition_; }

  static constexpr float kMaxFixTime = 10;
  static constexpr float kMinDamping = 0.1f, kMaxDamping = 100;

  float jitterFixTime = 1.5f;
  float jitterDamping = 6;

 private:
  void endFix();

  Vec3 restPosition_{0, 0, 0};
  Vec3 smoothed_{0, 0, 0};  // the mount's world position during a fix
  float remaining_ = 0;     // seconds of the fix still to run
  bool fresh_ = false;      // the fix has not placed the mount yet
};

}  // namespace md
