// A cinematic view point: a camera that circles the action. The point itself follows the
// player's vehicle (its position at once, its heading smoothed); its pivot, a child, goes
// round a closed loop of points laid out around the vehicle and aims at the vehicle every
// frame. A camera rig in the cinematic view rides on the pivot and eases its field of view
// to `targetFieldOfView`.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class CinematicViewPoint : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<CinematicViewPoint>& t);

  /// Follows the vehicle, moves the pivot along the path and aims it.
  void onUpdate() override;

  /// The vehicle followed now (the target, or the shown object tagged targetTag), or null.
  SceneObject* watched() const;
  /// The point of the loop `distance` metres from its first point (wrapping round).
  Vec3 pathPoint(float distance) const;
  /// Length of the closed loop, metres.
  float loopLength() const;
  /// Metres travelled along the loop, 0..loopLength().
  float travelled() const { return travelled_; }

  /// Rate (per second) at which the point turns to the vehicle's heading.
  static constexpr float kHeadingFollow = 2.0f;

  ObjectRef pivot;
  float targetFieldOfView = 30;
  ObjectRef target;
  std::string targetTag;
  std::vector<Vec3> path{{4, 1.2f, 7}, {6, 2, -3}, {-5, 1.5f, -6}, {-6, 2.5f, 4}};
  float speed = 2;

 private:
  float travelled_ = 0;
  bool placed_ = false;  // has followed a vehicle at least once
};

}  // namespace md
