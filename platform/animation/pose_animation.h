// A keyframed pose animation: moves and turns its object through a list of poses on game
// time, from the moment it is switched on. Between two keys the position runs in a straight
// line and the rotation turns the shortest way at an even rate; after the last key the
// object holds the last pose, or starts over when the animation loops. Because it counts
// game time, it stands still while the game is paused.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class PoseAnimation : public Component {
 public:
  /// One pose of the path: where the object stands and how it is turned, relative to its
  /// parent, `time` seconds after the animation was switched on.
  struct Key {
    float time = 0;
    Vec3 position{0, 0, 0};
    Quat rotation = identity();
  };

  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<PoseAnimation>& t);

  /// Starts from the first key, placing the object at once.
  void onEnable() override;
  /// Places the object at the pose of the time run since it was switched on.
  void onUpdate() override;

  /// The pose `t` seconds into the animation (the loop folded in).
  Key poseAt(double t) const;
  /// Seconds from the start to the last key.
  float duration() const { return keys.empty() ? 0.0f : keys.back().time; }
  /// Seconds of game time since the animation was last switched on.
  double elapsed() const;

  std::vector<Key> keys;
  bool loop = false;

 private:
  void apply();
  double startedAt_ = 0;
};

}  // namespace md
