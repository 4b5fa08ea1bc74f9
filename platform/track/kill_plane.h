// Falling off the world: every frame, an object carrying the plane's tag that has dropped
// below its height is put back at the last checkpoint it drove through (a `Checkpoint`
// trigger), facing the way the checkpoint faces; before any checkpoint, in a world with
// `RoadPoints` at the road point nearest to where it fell, facing along the road; else at
// the `start` object. A vehicle is then stood on the ground below and stopped by its own reset
// (`Vehicle.ResetUpright`); any other body just loses its speed. Documented in
// docs/world-generator.md ("Checkpoints and the kill plane").
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class Checkpoint;

class KillPlane : public Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<KillPlane>& t);

  /// Puts back what has fallen below the plane.
  void onUpdate() override;
  /// `checkpoint` was driven through by `object` (the object of the body that met it).
  void passed(SceneObject& object, const Checkpoint& checkpoint);
  /// The checkpoint `object` passed last, or null.
  const Checkpoint* lastPassed(const SceneObject& object) const;
  /// Where `object` would be put back now (its last checkpoint, else `start`), facing
  /// along the track: position and heading in degrees; false when there is nowhere.
  bool putBackPoint(const SceneObject& object, Vec3& at, float& heading) const;

  float height = -20;
  std::string tag;
  ObjectRef start;
  int32_t resets = 0;

 private:
  void putBack(SceneObject& object);
  struct Passed {
    ObjectRef object;
    ObjectRef checkpoint;
  };
  std::vector<Passed> passed_;
};

}  // namespace md
