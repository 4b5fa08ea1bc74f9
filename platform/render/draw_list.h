// What a frame draws, gathered from the world on the CPU side: every shown MeshRenderer as
// an instance (pose drawn between physics steps, size, colour) grouped into one batch per
// mesh, so the GPU draws each mesh once however many objects use it and whatever their
// materials (a material's colour travels with the instance); and the scene's sunlight and sky.
// What each mesh renderer is drawn with (its batch, the body it rides) is worked out once and
// kept while it stays the same; each frame only reads its pose, and the list tells which
// instances move, so still ones can be drawn once into a cached shadow.
#pragma once

#include <glm/mat4x4.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/directional_light.h"
#include "platform/render/sky.h"

namespace md {

class World;
class SceneObject;
class MeshRenderer;

/// A world pose: where an object is drawn.
struct DrawnPose {
  Vec3 position{0, 0, 0};
  Quat rotation = identity();
};

/// The pose `object` is drawn at, `interpolation` (0..1) of a physics step past the last
/// one: a switched-on, non-kinematic rigid body between its previous pose and its pose,
/// everything below it carried along, the rest where it stands. Results are kept in `cache`.
DrawnPose drawnPose(const SceneObject& object, float interpolation,
                    std::unordered_map<const SceneObject*, DrawnPose>& cache);

class Camera;

/// Where camera `camera` views from: its drawn pose, carried with the drawn pose of the
/// object its rig follows when an ancestor-or-self carries a SmoothFollow.
DrawnPose viewPose(const Camera& camera, float interpolation,
                   std::unordered_map<const SceneObject*, DrawnPose>& cache);

struct DrawInstance {
  glm::mat4 transform{1};  ///< rotation and translation (the size is applied separately)
  Vec3 size{1, 1, 1};
  Color color;
  Vec3 center{0, 0, 0};    ///< world centre of the bounding sphere
  float radius = 1;        ///< bounding sphere radius
  bool castShadows = true;
  bool moving = false;     ///< rides a moving body, or has moved since it was first drawn
};

/// One lamp of a pair of headlights, in the world as drawn.
struct DrawnLamp {
  Vec3 position{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 color{1, 1, 1};  ///< times its intensity
  float range = 1;
  float cosAngle = 0.9f;
};

struct DrawBatch {
  std::string mesh;  ///< a shape name, or "models/NAME.obj"
  std::vector<DrawInstance> instances;
};

class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;
  /// Gathers the shown meshes, the sunlight and the sky of `world`.
  void gather(const World& world, float interpolation);
  /// Whether the wheels' skid marks and dust are drawn (both are, unless turned off).
  void setEffects(bool skidMarks, bool dust) {
    skidMarks_ = skidMarks;
    dust_ = dust;
  }
  /// One batch per mesh used this frame, in the order first seen.
  const std::vector<DrawBatch>& batches() const { return batches_; }
  /// Instances in all batches.
  std::size_t instanceCount() const;
  /// The scene's sunlight (its defaults when the scene has none).
  const Sunlight& light() const { return light_; }
  /// Direction the sunlight travels, normalised.
  Vec3 lightDirection() const { return lightDirection_; }
  /// The lamps of the first kMaxHeadlights shown pairs of headlights.
  const std::vector<DrawnLamp>& lamps() const { return lamps_; }
  static constexpr std::size_t kMaxHeadlights = 4;
  /// The scene's sky and fog (the defaults when it has none).
  const SkyLook& sky() const { return sky_; }
  /// The pose cache of this frame (cameras are placed with it too).
  std::unordered_map<const SceneObject*, DrawnPose>& poses() { return poses_; }
  float interpolation() const { return interpolation_; }
  /// Changes whenever an instance that does not move is added, removed or changed, so a
  /// picture of the still instances (their shadow) is drawn again only then.
  uint64_t stillVersion() const { return stillVersion_; }

 private:
  struct Slot;
  void rebuild(Slot& slot, const MeshRenderer& m);

  std::vector<Slot> slots_;
  std::vector<DrawnLamp> lamps_;
  bool skidMarks_ = true, dust_ = true;
  void gatherTrails(const World& world);
  DrawBatch& batchNamed(const std::string& mesh);  // the live mesh renderers in the order the world lists them
  uint64_t stillVersion_ = 1;
  std::vector<DrawBatch> batches_;
  std::unordered_map<std::string, std::size_t> batchIndex_;
  std::unordered_map<const SceneObject*, DrawnPose> poses_;
  Sunlight light_;
  SkyLook sky_;
  Vec3 lightDirection_{0, -1, 0};
  float interpolation_ = 0;
};

}  // namespace md
