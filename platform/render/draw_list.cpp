#include "platform/render/draw_list.h"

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
  if (body && body->isLive() && !body->isKinematic) {
    pose.position = lerp(body->previousPosition(), object.position(), interpolation);
    pose.rotation = glm::normalize(glm::slerp(body->previousRotation(), object.rotation(), interpolation));
  } else if (const SceneObject* parent = object.parent()) {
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

// What is kept of one mesh renderer between frames.
struct DrawList::Slot {
  const MeshRenderer* mesh = nullptr;
  const SceneObject* object = nullptr;
  uint64_t serial = 0;
  const SceneObject* parent = nullptr;
  std::string shape, model;
  std::size_t batch = 0;
  bool ridesBody = false;  // an ancestor-or-self carries a rigid body: its pose may be drawn between steps
  bool moving = false;
  bool drawn = false;      // the fields below hold the last frame's
  Vec3 position{0, 0, 0}, size{1, 1, 1}, center{0, 0, 0};
  Quat rotation = identity();
  bool castShadows = true;
  DrawInstance instance;   // as last drawn
};

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

void DrawList::rebuild(Slot& slot, const MeshRenderer& m) {
  slot = Slot();
  slot.mesh = &m;
  slot.object = &m.object();
  slot.serial = m.object().serial();
  slot.parent = m.object().parent();
  slot.shape = m.shape;
  slot.model = m.model;
  for (const SceneObject* o = &m.object(); o && !slot.ridesBody; o = o->parent()) slot.ridesBody = o->get<RigidBody>();
  const std::string mesh = m.model.empty() ? m.shape : "models/" + m.model;
  auto [it, added] = batchIndex_.try_emplace(mesh, batches_.size());
  if (added) batches_.push_back({mesh, {}});
  slot.batch = it->second;
}

void DrawList::gather(const World& world, float interpolation) {
  for (DrawBatch& b : batches_) b.instances.clear();
  poses_.clear();
  interpolation_ = interpolation;

  std::size_t n = 0;
  bool stillChanged = false;
  if (const TypeInfo* type = world.registry().find(typeid(MeshRenderer))) {
    for (Component* c : world.componentsOf(*type)) {
      if (!c->isLive()) continue;
      const auto& m = *static_cast<const MeshRenderer*>(c);
      if (n == slots_.size()) slots_.emplace_back();
      Slot& s = slots_[n++];
      const SceneObject& o = m.object();
      if (s.mesh != &m || s.object != &o || s.serial != o.serial() || s.parent != o.parent() || s.shape != m.shape ||
          s.model != m.model) {
        if (s.drawn && !s.moving) stillChanged = true;
        rebuild(s, m);
      }
      DrawnPose pose;
      bool carried = false;
      if (s.ridesBody) {
        pose = drawnPose(o, interpolation, poses_);
        for (const SceneObject* p = &o; p && !carried; p = p->parent())
          if (const RigidBody* body = p->get<RigidBody>()) carried = body->isLive() && !body->isKinematic;
      } else {
        pose = {o.position(), o.rotation()};
      }
      const bool changed = !s.drawn || pose.position != s.position || pose.rotation != s.rotation ||
                           m.size != s.size || m.center != s.center || m.castShadows != s.castShadows;
      // Once it has moved it counts as moving: its shadow is drawn each frame, the still ones' once.
      // A still one that changes or starts to move leaves the still picture changed.
      if (changed && !s.moving) stillChanged = true;
      if ((s.drawn && changed) || carried) s.moving = true;
      DrawInstance& inst = s.instance;
      if (changed) {
        s.drawn = true;
        s.position = pose.position;
        s.rotation = pose.rotation;
        s.size = m.size;
        s.center = m.center;
        s.castShadows = m.castShadows;
        inst.transform = glm::translate(glm::mat4(1), pose.position) * glm::mat4_cast(pose.rotation) *
                         glm::translate(glm::mat4(1), m.center);
        inst.size = m.size;
        inst.center = Vec3(inst.transform[3]);
        // Models may reach past their unit box; the renderer widens this by the model's own bounds.
        inst.radius = 0.5f * glm::length(m.size);
        inst.castShadows = m.castShadows;
      }
      inst.color = m.color();
      inst.moving = s.moving;
      batches_[s.batch].instances.push_back(inst);
    }
  }
  if (n < slots_.size()) {
    for (std::size_t i = n; i < slots_.size(); ++i)
      if (slots_[i].drawn && !slots_[i].moving) stillChanged = true;
    slots_.resize(n);
  }
  // Batches unused this frame stay (empty) so their order is stable; drop them when many pile up.
  if (batches_.size() > 64) {
    std::erase_if(batches_, [](const DrawBatch& b) { return b.instances.empty(); });
    batchIndex_.clear();
    for (std::size_t i = 0; i < batches_.size(); ++i) batchIndex_[batches_[i].mesh] = i;
    slots_.clear();  // their batch numbers changed: worked out again next frame
    stillChanged = true;
  }
  if (stillChanged) ++stillVersion_;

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

DrawBatch& DrawList::batchNamed(const std::string& mesh) {
  auto [it, added] = batchIndex_.try_emplace(mesh, batches_.size());
  if (added) batches_.push_back({mesh, {}});
  return batches_[it->second];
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
      DrawBatch& boxes = batchNamed("box");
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
        boxes.instances.push_back(inst);
      }
    }
    if (dust_ && !trail.puffs().empty()) {
      DrawBatch& spheres = batchNamed("sphere");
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
        spheres.instances.push_back(inst);
      }
    }
  }
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = 0;
  for (const DrawBatch& b : batches_) n += b.instances.size();
  return n;
}

}  // namespace md
