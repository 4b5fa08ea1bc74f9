#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/headlights.h"
#include "platform/render/wheel_trail.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smooth_follow.h"

namespace md {

namespace {
// The default sun: high in the south-west, as a clear afternoon.
const Vec3 kDefaultSun = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));

template <class T>
const T* firstLive(const World& world) {
  const TypeInfo* type = world.registry().find(typeid(T));
  if (!type) return nullptr;
  for (Component* c : world.componentsOf(*type))
    if (c->isLive()) return static_cast<const T*>(c);
  return nullptr;
}
}  // namespace

DrawnPose drawnPose(const SceneObject& object, float interpolation,
                    std::unordered_map<const SceneObject*, DrawnPose>& cache) {
  if (auto it = cache.find(&object); it != cache.end()) return it->second;
  DrawnPose pose;
  const RigidBody* body = object.get<RigidBody>();
  // A moving body ignores its parent here, because its world pose is blended directly: previous x
  // 2, current x 4 and interpolation 0.25 give 2.5.
  if (body && body->isLive() && !body->isKinematic) {
    pose.position = lerp(body->previousPosition(), object.position(), interpolation);
    pose.rotation = glm::normalize(glm::slerp(body->previousRotation(), object.rotation(), interpolation));
  } else if (const SceneObject* parent = object.parent()) {
    // The recursion caches each ancestor it visits, up to a moving body or the root, so siblings
    // find their parent's pose ready.
    const DrawnPose p = drawnPose(*parent, interpolation, cache);
    pose.position = p.position + p.rotation * object.localPosition();
    pose.rotation = p.rotation * object.localRotation();
  } else {
    pose.position = object.localPosition();
    pose.rotation = object.localRotation();
  }
  cache.emplace(&object, pose);
  return pose;
}

DrawnPose viewPose(const Camera& camera, float interpolation,
                   std::unordered_map<const SceneObject*, DrawnPose>& cache) {
  DrawnPose pose = drawnPose(camera.object(), interpolation, cache);
  // The nearest live SmoothFollow decides, and the search ends there even when its tag finds no
  // object. With the target at x 10 but drawn at 9.6, the camera shifts by -0.4 too.
  for (const SceneObject* o = &camera.object(); o; o = o->parent()) {
    const SmoothFollow* follow = o->get<SmoothFollow>();
    if (!follow || !follow->isLive()) continue;
    // The rig placed itself after the raw pose; the picture shows the drawn one.
    if (const SceneObject* target = camera.world().findWithTag(follow->tag))
      pose.position += drawnPose(*target, interpolation, cache).position - target->position();
    break;
  }
  return pose;
}

Color DrawInstance::shownColor() const { return material ? material->color : color; }

namespace {
constexpr uint32_t kNone = ~0u;

// Cells gather into blocks of kBlockCells x kBlockCells, so a view tests a block before its cells.
constexpr int64_t kBlockCells = 8;

uint64_t key(int64_t ix, int64_t iz) { return (static_cast<uint64_t>(ix) << 32) ^ (static_cast<uint64_t>(iz) & 0xffffffffu); }

int64_t cellAt(float v) { return static_cast<int64_t>(std::floor(v / DrawList::kCellSize)); }

int64_t blockOf(int64_t cell) { return cell >= 0 ? cell / kBlockCells : (cell - kBlockCells + 1) / kBlockCells; }

// The live, moving body whose two physics poses `object` is drawn between (its own, or the
// nearest above it that carries it), or null.
const RigidBody* carryingBody(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (const RigidBody* b = o->get<RigidBody>(); b && b->isLive() && !b->isKinematic) return b;
  return nullptr;
}

float widest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

// What is kept of one shown mesh renderer between frames.
struct DrawList::Record {
  const MeshRenderer* mesh = nullptr;
  const SceneObject* object = nullptr;
  const RigidBody* body = nullptr;  // carries it between physics poses
  std::string shape, model;
  uint32_t batch = kNone, index = 0;  // its instance: batches_[batch].instances[index]
  uint32_t cell = kNone, cellPos = 0;
  uint32_t next = kNone;              // the next record of the same object
  uint32_t movingPos = kNone, ridingPos = kNone;
  float bound = 0;                    // culling radius round the instance's centre
  bool seen = false;
};

struct DrawList::Cell {
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // holds every member's bounds (only grows until it empties)
  std::vector<uint32_t> members;
  uint32_t block = 0;
};

struct DrawList::Block {
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // holds its cells' bounds (only grows)
  std::vector<uint32_t> cells;
};

struct DrawList::ObjectEntry {
  uint32_t generation = 0;
  uint32_t first = kNone;  // its records, chained by Record::next
};

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

uint32_t DrawList::batchNamed(const std::string& mesh) {
  auto [it, added] = batchIndex_.try_emplace(mesh, static_cast<uint32_t>(batches_.size()));
  if (added) {
    batches_.push_back({mesh, meshRadius_ ? meshRadius_(mesh) : 0.87f, {}});
    owners_.emplace_back();
  }
  return it->second;
}

void DrawList::restart(World& world) {
  records_.clear();
  freeRecords_.clear();
  objects_.clear();
  cells_.assign(1, Cell{});
  cellIndex_.clear();
  blocks_.clear();
  blockIndex_.clear();
  moving_.clear();
  riding_.clear();
  for (DrawBatch& b : batches_) b.instances.clear();
  for (auto& o : owners_) o.clear();
  stillChanged_ = true;
  world_ = &world;
  meshType_ = world.registry().find(typeid(MeshRenderer));
  reader_ = meshType_ ? world.watch(*meshType_) : 0;
}

void DrawList::gather(World& world, float interpolation) {
  poses_.clear();
  interpolation_ = interpolation;
  updated_ = 0;
  if (&world != world_ || world.noticeReader() != reader_) restart(world);
  if (meshType_) {
    changes_.clear();
    world.takeChanges(changes_);
    for (const World::Change& c : changes_) apply(c);
    // What rides a moving body is drawn between its two physics poses, so it moves each frame
    // without being named; it is left alone again once its body stands still.
    for (std::size_t i = 0; i < riding_.size();) {
      const uint32_t id = riding_[i];
      update(id, false);
      if (i < riding_.size() && riding_[i] == id) ++i;  // else it left, and another took its place
    }
  }
  if (stillChanged_) ++stillVersion_;
  stillChanged_ = false;

  extras_.clear();
  gatherTrails(world);
  lamps_.clear();
  if (const TypeInfo* type = world.registry().find(typeid(Headlights)))
    for (Component* c : world.componentsOf(*type)) {
      if (!c->isLive()) continue;
      if (lamps_.size() >= 2 * kMaxHeadlights) break;
      const auto& h = *static_cast<const Headlights*>(c);
      const DrawnPose pose = drawnPose(h.object(), interpolation, poses_);
      // Aimed a little down, so the light meets the road ahead.
      const Vec3 ahead = glm::normalize(pose.rotation * Vec3(0, -0.12f, 1));
      for (float side : {-0.5f, 0.5f})
        lamps_.push_back({pose.position + pose.rotation * (h.offset + Vec3(side * h.spacing, 0, 0)), ahead,
                          Vec3(h.color.r, h.color.g, h.color.b) * h.intensity, h.range,
                          std::cos(glm::radians(h.angle))});
    }

  const DirectionalLight* light = firstLive<DirectionalLight>(world);
  light_ = light ? light->light : Sunlight();
  lightDirection_ = light ? glm::normalize(light->object().rotation() * kForward) : kDefaultSun;
  const Sky* sky = firstLive<Sky>(world);
  sky_ = sky ? sky->look : SkyLook();
}

void DrawList::apply(const World::Change& change) {
  if (change.slot >= objects_.size()) objects_.resize(change.slot + 1);
  ObjectEntry& entry = objects_[change.slot];
  if (!change.object) {
    // Removed: its records go (a note of an older object in a reused slot finds none).
    if (entry.generation == change.generation) dropAll(entry);
    return;
  }
  if (entry.generation != change.generation) {
    dropAll(entry);
    entry.generation = change.generation;
  }
  sync(*change.object, entry);
}

void DrawList::dropAll(ObjectEntry& entry) {
  for (uint32_t id = entry.first, next = kNone; id != kNone; id = next) {
    next = records_[id].next;
    drop(id);
  }
  entry.first = kNone;
}

// Brings the records of `object` in line with its shown mesh renderers, and reads them again.
void DrawList::sync(const SceneObject& object, ObjectEntry& entry) {
  for (uint32_t id = entry.first; id != kNone; id = records_[id].next) records_[id].seen = false;
  for (const auto& c : object.components()) {
    if (&c->type() != meshType_ || !c->isLive()) continue;
    const auto& m = static_cast<const MeshRenderer&>(*c);
    uint32_t found = kNone;
    for (uint32_t id = entry.first; id != kNone && found == kNone; id = records_[id].next)
      if (records_[id].mesh == &m) found = id;
    if (found == kNone) {
      found = add(m);
      records_[found].next = entry.first;
      entry.first = found;
    }
    records_[found].seen = true;
    update(found, true);
  }
  uint32_t* link = &entry.first;
  while (*link != kNone) {
    const uint32_t id = *link;
    if (records_[id].seen) {
      link = &records_[id].next;
    } else {
      *link = records_[id].next;
      drop(id);
    }
  }
}

uint32_t DrawList::add(const MeshRenderer& m) {
  uint32_t id;
  if (!freeRecords_.empty()) {
    id = freeRecords_.back();
    freeRecords_.pop_back();
    records_[id] = Record();
  } else {
    id = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  records_[id].mesh = &m;
  records_[id].object = &m.object();
  return id;
}

void DrawList::unlist(std::vector<uint32_t>& list, uint32_t id, bool riding) {
  auto pos = [&](uint32_t rec) -> uint32_t& { return riding ? records_[rec].ridingPos : records_[rec].movingPos; };
  const uint32_t at = pos(id);
  if (at == kNone) return;
  pos(list.back()) = at;
  list[at] = list.back();
  list.pop_back();
  pos(id) = kNone;
}

// Reads record `id` again: its mesh and fields too when `reread` (the notice named it), else
// only its pose (it rides a moving body). A still instance that changes becomes a moving one.
void DrawList::update(uint32_t id, bool reread) {
  ++updated_;
  Record& r = records_[id];
  const MeshRenderer& m = *r.mesh;
  const SceneObject& o = *r.object;
  const bool fresh = r.batch == kNone;
  bool changed = fresh;
  if (reread) {
    if (fresh || r.shape != m.shape || r.model != m.model) {
      r.shape = m.shape;
      r.model = m.model;
      const uint32_t batch = batchNamed(m.model.empty() ? m.shape : "models/" + m.model);
      joinBatch(id, batch, fresh ? DrawInstance() : leaveBatch(id));
      changed = true;
    }
    r.body = carryingBody(o);
  }
  DrawnPose pose;
  if (r.body && r.body->isLive() && !r.body->isKinematic) {
    pose = drawnPose(o, interpolation_, poses_);
    const SceneObject& b = r.body->object();
    const bool still = r.body->previousPosition() == b.position() && r.body->previousRotation() == b.rotation();
    if (!still && r.ridingPos == kNone) {
      r.ridingPos = static_cast<uint32_t>(riding_.size());
      riding_.push_back(id);
    } else if (still) {
      unlist(riding_, id, true);
    }
  } else {
    pose = {o.position(), o.rotation()};
    unlist(riding_, id, true);
  }
  DrawInstance& inst = batches_[r.batch].instances[r.index];
  const glm::mat4 transform = glm::translate(glm::mat4(1), pose.position) * glm::mat4_cast(pose.rotation) *
                              glm::translate(glm::mat4(1), m.center);
  if (!changed && transform == inst.transform && m.size == inst.size && m.castShadows == inst.castShadows &&
      m.material == inst.material)
    return;
  // Once it has moved it counts as moving: its shadow is drawn each frame, the still ones' once.
  // A still one that changes or starts to move leaves the still picture changed.
  if (!inst.moving) stillChanged_ = true;
  if ((!fresh || r.body) && !inst.moving) {
    inst.moving = true;
    r.movingPos = static_cast<uint32_t>(moving_.size());
    moving_.push_back(id);
  }
  inst.transform = transform;
  inst.size = m.size;
  inst.material = m.material;
  inst.color = Color{};
  inst.center = Vec3(transform[3]);
  // Models may reach past their unit box; culling widens this by the mesh's own bounds.
  inst.radius = 0.5f * glm::length(m.size);
  inst.castShadows = m.castShadows;
  r.bound = std::max(inst.radius, batches_[r.batch].unitRadius * widest(m.size));
  place(id);
}

void DrawList::joinBatch(uint32_t id, uint32_t batch, const DrawInstance& inst) {
  Record& r = records_[id];
  r.batch = batch;
  r.index = static_cast<uint32_t>(batches_[batch].instances.size());
  batches_[batch].instances.push_back(inst);
  owners_[batch].push_back(id);
}

DrawInstance DrawList::leaveBatch(uint32_t id) {
  Record& r = records_[id];
  auto& instances = batches_[r.batch].instances;
  auto& owners = owners_[r.batch];
  const DrawInstance inst = instances[r.index];
  const uint32_t last = owners.back();
  instances[r.index] = instances.back();
  owners[r.index] = last;
  records_[last].index = r.index;
  instances.pop_back();
  owners.pop_back();
  r.batch = kNone;
  return inst;
}

// Puts record `id` in the cell of its centre (or among the wide ones), widening the cell.
void DrawList::place(uint32_t id) {
  Record& r = records_[id];
  const DrawInstance& inst = batches_[r.batch].instances[r.index];
  uint32_t cell = 0;
  // Beyond any cell's number (or not a number at all): with the wide ones, tested alone.
  const bool far = !(std::abs(inst.center.x) < 1e9f && std::abs(inst.center.z) < 1e9f);
  if (r.bound <= kCellSize && !far) {
    const int64_t ix = cellAt(inst.center.x), iz = cellAt(inst.center.z);
    auto [it, added] = cellIndex_.try_emplace(key(ix, iz), static_cast<uint32_t>(cells_.size()));
    if (added) {
      auto [b, newBlock] = blockIndex_.try_emplace(key(blockOf(ix), blockOf(iz)), static_cast<uint32_t>(blocks_.size()));
      if (newBlock) {
        blocks_.emplace_back();
        blocks_.back().lo = blocks_.back().hi = inst.center;
      }
      blocks_[b->second].cells.push_back(it->second);
      cells_.emplace_back();
      cells_.back().block = b->second;
    }
    cell = it->second;
  }
  if (cell != r.cell) {
    if (r.cell != kNone) leaveCell(id);
    Cell& c = cells_[cell];
    if (c.members.empty()) c.lo = c.hi = inst.center;
    r.cell = cell;
    r.cellPos = static_cast<uint32_t>(c.members.size());
    c.members.push_back(id);
  }
  Cell& c = cells_[cell];
  c.lo = glm::min(c.lo, inst.center - Vec3(r.bound));
  c.hi = glm::max(c.hi, inst.center + Vec3(r.bound));
  if (cell > 0) {
    Block& b = blocks_[c.block];
    b.lo = glm::min(b.lo, c.lo);
    b.hi = glm::max(b.hi, c.hi);
  }
}

void DrawList::leaveCell(uint32_t id) {
  Record& r = records_[id];
  auto& members = cells_[r.cell].members;
  const uint32_t last = members.back();
  members[r.cellPos] = last;
  records_[last].cellPos = r.cellPos;
  members.pop_back();
  r.cell = kNone;
}

// Forgets record `id` (its object may be gone: only the record is read).
void DrawList::drop(uint32_t id) {
  const DrawInstance inst = leaveBatch(id);
  if (!inst.moving) stillChanged_ = true;
  leaveCell(id);
  unlist(moving_, id, false);
  unlist(riding_, id, true);
  records_[id] = Record();
  freeRecords_.push_back(id);
}

void DrawList::cull(const Frustum& frustum, DrawSet set, bool castersOnly, std::vector<SeenInstance>& out) const {
  auto visit = [&](uint32_t id) {
    const Record& r = records_[id];
    const DrawInstance& inst = batches_[r.batch].instances[r.index];
    if (castersOnly && !inst.castShadows) return;
    if (set == DrawSet::kStill && inst.moving) return;
    if (frustum.meetsSphere(inst.center, r.bound)) out.push_back({r.batch, &inst, r.bound});
  };
  if (set == DrawSet::kMoving) {
    for (uint32_t id : moving_) visit(id);
  } else {
    for (uint32_t id : cells_[0].members) visit(id);
    for (const Block& b : blocks_) {
      if (!frustum.meetsBox(b.lo, b.hi)) continue;
      for (uint32_t i : b.cells) {
        const Cell& c = cells_[i];
        if (c.members.empty() || !frustum.meetsBox(c.lo, c.hi)) continue;
        for (uint32_t id : c.members) visit(id);
      }
    }
  }
  if (set == DrawSet::kStill || castersOnly) return;
  for (const Extra& e : extras_) {
    const float radius = batches_[e.batch].unitRadius * widest(e.instance.size);
    if (frustum.meetsSphere(e.instance.center, radius)) out.push_back({e.batch, &e.instance, radius});
  }
}

// The wheels' marks and dust: drawn as boxes and spheres of their own, moving, casting no shadow.
void DrawList::gatherTrails(const World& world) {
  if (!skidMarks_ && !dust_) return;
  const TypeInfo* type = world.registry().find(typeid(WheelTrail));
  if (!type) return;
  for (Component* c : world.componentsOf(*type)) {
    if (!c->isLive()) continue;
    const auto& trail = *static_cast<const WheelTrail*>(c);
    DrawInstance inst;
    inst.castShadows = false;
    inst.moving = true;
    if (skidMarks_ && !trail.marks().empty()) {
      const uint32_t boxes = batchNamed("box");
      inst.color = {0.09f, 0.09f, 0.1f, 1};
      for (const WheelTrail::Mark& m : trail.marks()) {
        const Vec3 along = m.to - m.from;
        const float length = glm::length(along);
        if (length < 1e-3f) continue;
        // Fades by narrowing to nothing over the second half of its time.
        const float left = 1 - glm::smoothstep(0.5f * trail.markSeconds, trail.markSeconds, m.age);
        const Vec3 mid = (m.from + m.to) * 0.5f;
        inst.transform = glm::translate(glm::mat4(1), mid) * glm::mat4_cast(lookRotation(along / length));
        inst.size = {trail.width * left, 0.01f, length + 0.02f};
        inst.center = mid;
        inst.radius = 0.5f * length + trail.width;
        extras_.push_back({boxes, inst});
      }
    }
    if (dust_ && !trail.puffs().empty()) {
      const uint32_t spheres = batchNamed("sphere");
      inst.color = {0.66f, 0.64f, 0.6f, 1};
      for (const WheelTrail::Puff& p : trail.puffs()) {
        // Grows and rises, then thins away.
        const float t = p.age / WheelTrail::kPuffSeconds;
        const float size = (0.12f + 0.45f * t) * (1 - t * t);
        const Vec3 at = p.position + kUp * (0.6f * p.age);
        inst.transform = glm::translate(glm::mat4(1), at);
        inst.size = {size, size, size};
        inst.center = at;
        inst.radius = size;
        extras_.push_back({spheres, inst});
      }
    }
  }
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = extras_.size();
  for (const DrawBatch& b : batches_) n += b.instances.size();
  return n;
}

}  // namespace md
