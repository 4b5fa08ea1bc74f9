// What a frame draws, gathered from the world on the CPU side: every shown MeshRenderer as
// an instance (pose drawn between physics steps, size, colour) grouped into one batch per
// mesh, so the GPU draws each mesh once however many objects use it and whatever their
// materials (a material's colour travels with the instance); and the scene's sunlight and sky.
// The list keeps its instances from frame to frame and updates only what the world's change
// notice names (World::watch), plus what rides a moving body (drawn between two physics
// poses); instances stand in a grid of the world's ground, so a view, a mirror or a shadow
// map visits only the cells it meets. It tells which instances move, so still ones can be
// drawn once into a cached shadow.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/render/directional_light.h"
#include "platform/render/frustum.h"
#include "platform/render/sky.h"

namespace md {

class World;
class SceneObject;
class MeshRenderer;
class RigidBody;
struct Material;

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
  Color color;             ///< drawn when it has no material (white for a mesh without one)
  const Material* material = nullptr;  ///< its colour is read when drawn, so a paint job shows at once
  Vec3 center{0, 0, 0};    ///< world centre of the bounding sphere
  float radius = 1;        ///< bounding sphere radius
  bool castShadows = true;
  bool moving = false;     ///< rides a moving body, or has moved since it was first drawn
  /// The colour it is drawn in.
  Color shownColor() const;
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
  std::string mesh;        ///< a shape name, or "models/NAME.obj"
  float unitRadius = 0.87f;  ///< how far the unit mesh reaches from its centre
  std::vector<DrawInstance> instances;  ///< its shown mesh renderers, in no set order
};

/// Which instances a cull visits.
enum class DrawSet { kAll, kStill, kMoving };

/// An instance a cull found, with its batch and the radius it was culled by (its mesh's
/// own reach times its size).
struct SeenInstance {
  uint32_t batch;
  const DrawInstance* instance;
  float radius;
};

class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;
  /// Brings the list up to date with `world` (the first time, or for another world, reading
  /// all of it) and gathers the wheels' trails, the lamps, the sunlight and the sky.
  void gather(World& world, float interpolation);
  /// How far a mesh's unit shape reaches from its centre, asked once per mesh (the renderer
  /// knows its models' bounds); without it every mesh counts as a unit box.
  void setMeshRadius(std::function<float(const std::string& mesh)> radius) { meshRadius_ = std::move(radius); }
  /// Whether the wheels' skid marks and dust are drawn (both are, unless turned off).
  void setEffects(bool skidMarks, bool dust) {
    skidMarks_ = skidMarks;
    dust_ = dust;
  }
  /// One batch per mesh, in the order first seen, each with its mesh renderers' instances
  /// (the trails are not in them: cull() finds those).
  const std::vector<DrawBatch>& batches() const { return batches_; }
  /// Appends the instances of `set` (casting a shadow, when `castersOnly`) whose bounds meet
  /// `frustum`: the grid's cells that meet it, what moves, and this frame's trails.
  void cull(const Frustum& frustum, DrawSet set, bool castersOnly, std::vector<SeenInstance>& out) const;
  /// Instances of mesh renderers and trails.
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
  /// Mesh renderers read again this frame: named by the change notice or riding a moving body.
  std::size_t updatedLastGather() const { return updated_; }

  /// Metres along a side of a cell of the grid; meshes wider than this stand in no cell.
  static constexpr float kCellSize = 32;

 private:
  struct Record;
  struct Cell;
  struct Block;
  struct ObjectEntry;
  struct Extra {
    uint32_t batch;
    DrawInstance instance;
  };
  void restart(World& world);
  void apply(const World::Change& change);
  void sync(const SceneObject& object, ObjectEntry& entry);
  uint32_t add(const MeshRenderer& m);
  void update(uint32_t id, bool reread);
  void drop(uint32_t id);
  void dropAll(ObjectEntry& entry);
  void place(uint32_t id);
  void leaveCell(uint32_t id);
  DrawInstance leaveBatch(uint32_t id);
  void joinBatch(uint32_t id, uint32_t batch, const DrawInstance& inst);
  void unlist(std::vector<uint32_t>& list, uint32_t id, bool riding);
  uint32_t batchNamed(const std::string& mesh);
  void gatherTrails(const World& world);

  std::function<float(const std::string&)> meshRadius_;
  const World* world_ = nullptr;
  uint64_t reader_ = 0;
  const TypeInfo* meshType_ = nullptr;
  std::vector<Record> records_;
  std::vector<uint32_t> freeRecords_;
  std::vector<ObjectEntry> objects_;  // by the object's handle slot
  std::vector<std::vector<uint32_t>> owners_;  // per batch, the record of each instance
  std::vector<Cell> cells_;  // cell 0 holds the meshes too wide for a cell
  std::unordered_map<uint64_t, uint32_t> cellIndex_;
  std::vector<Block> blocks_;  // 256 m squares of cells
  std::unordered_map<uint64_t, uint32_t> blockIndex_;
  std::vector<uint32_t> moving_;  // records that move
  std::vector<uint32_t> riding_;  // records drawn between two physics poses: read each frame
  std::vector<World::Change> changes_;
  std::vector<Extra> extras_;     // this frame's trails
  std::size_t updated_ = 0;
  std::vector<DrawnLamp> lamps_;
  bool skidMarks_ = true, dust_ = true;
  bool stillChanged_ = false;
  uint64_t stillVersion_ = 1;
  std::vector<DrawBatch> batches_;
  std::unordered_map<std::string, uint32_t> batchIndex_;
  std::unordered_map<const SceneObject*, DrawnPose> poses_;
  Sunlight light_;
  SkyLook sky_;
  Vec3 lightDirection_{0, -1, 0};
  float interpolation_ = 0;
};

}  // namespace md
