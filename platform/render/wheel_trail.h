// What a wheel leaves behind when it skids or brakes hard: marks on the ground that fade,
// and puffs of dust that rise and thin out. It reads only its own object's motion (its axle
// is its x axis): a wheel on the ground moving sideways along its axle, or losing speed
// faster than a rolling wheel can, is skidding. The renderer draws the marks and puffs of
// every shown trail (render.effects.skidmarks, render.effects.dust); they are no objects of
// the world, so they change nothing in a run.
#pragma once

#include <deque>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class WheelTrail : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<WheelTrail>& t);

  /// A stretch of mark on the ground, `age` seconds old.
  struct Mark {
    Vec3 from{0, 0, 0}, to{0, 0, 0};
    float age = 0;
  };
  /// A puff of dust, `age` seconds old.
  struct Puff {
    Vec3 position{0, 0, 0};
    float age = 0;
  };

  void onEnable() override;
  /// One frame: ages what was left and, while the wheel skids, leaves more.
  void onUpdate() override;

  const std::deque<Mark>& marks() const { return marks_; }
  const std::deque<Puff>& puffs() const { return puffs_; }
  /// True when it skidded in the last frame.
  bool skidding() const { return skidding_; }

  float radius = 0.36f;       ///< the wheel's radius: the ground is looked for this far below it, and a little more
  float width = 0.24f;        ///< of a mark, metres
  float markSeconds = 8;      ///< a mark fades away over this long
  float slideSpeed = 2.5f;    ///< m/s along the axle from which the wheel skids
  float hardBraking = 7;      ///< m/s² of lost speed from which braking counts as hard

  static constexpr float kPuffSeconds = 0.9f;
  static constexpr std::size_t kMaxMarks = 160;
  static constexpr std::size_t kMaxPuffs = 24;

 private:
  std::deque<Mark> marks_;
  std::deque<Puff> puffs_;
  Vec3 last_{0, 0, 0};
  float lastSpeed_ = 0;
  bool hasLast_ = false;
  bool hadGround_ = false;
  Vec3 lastGround_{0, 0, 0};
  float sincePuff_ = 0;
  float sinceSkid_ = 0;
  bool skidding_ = false;
};

}  // namespace md
