/*
 * Turns the world into lists of instances for one frame, one list per mesh. Gathering empties the
 * lists and the pose cache, places each live MeshRenderer through drawnPose, then picks the
 * sunlight and sky. drawnPose climbs the parents and shares its cache with viewPose, so a camera
 * and the objects it sees agree on where things stand. A filled cache holds for a single
 * interpolation value and a single state of the world, so it must be cleared before either
 * changes.
 */
#include "platform/render/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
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

void DrawList::gather(const World& world, float interpolation) {
  // Batches keep their places, so the indices held in batchIndex_ stay right.
  for (DrawBatch& b : batches_) b.instances.clear();
  poses_.clear();
  interpolation_ = interpolation;

  if (const TypeInfo* type = world.registry().find(typeid(MeshRenderer))) {
    for (Component* c : world.componentsOf(*type)) {
      if (!c->isLive()) continue;
      const auto& m = *static_cast<const MeshRenderer*>(c);
      const DrawnPose pose = drawnPose(m.object(), interpolation, poses_);
      DrawInstance inst;
      // Applied from right to left: offset in the object's own axes, rotate, then move. The last
      // column is therefore the shape's world centre.
      inst.transform = glm::translate(glm::mat4(1), pose.position) * glm::mat4_cast(pose.rotation) *
                       glm::translate(glm::mat4(1), m.center);
      inst.size = m.size;
      inst.color = m.color();
      inst.center = Vec3(inst.transform[3]);
      // Models may reach past their unit box; the renderer widens this by the model's own bounds.
      inst.radius = 0.5f * glm::length(m.size);
      inst.castShadows = m.castShadows;
      const std::string mesh = m.model.empty() ? m.shape : "models/" + m.model;
      // The index offered is the one push_back is about to fill; a known mesh keeps its stored
      // index.
      auto [it, added] = batchIndex_.try_emplace(mesh, batches_.size());
      if (added) batches_.push_back({mesh, {}});
      batches_[it->second].instances.push_back(inst);
    }
  }
  // Batches unused this frame stay (empty) so their order is stable; drop them when many pile up.
  if (batches_.size() > 64) {
    // Erasing shifts later batches down, so the index map must be rebuilt. Batches in use survive,
    // and the count may stay above 64.
    std::erase_if(batches_, [](const DrawBatch& b) { return b.instances.empty(); });
    batchIndex_.clear();
    for (std::size_t i = 0; i < batches_.size(); ++i) batchIndex_[batches_[i].mesh] = i;
  }

  const DirectionalLight* light = firstLive<DirectionalLight>(world);
  light_ = light ? light->light : Sunlight();
  lightDirection_ = light ? glm::normalize(light->object().rotation() * kForward) : kDefaultSun;
  const Sky* sky = firstLive<Sky>(world);
  sky_ = sky ? sky->look : SkyLook();
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = 0;
  for (const DrawBatch& b : batches_) n += b.instances.size();
  return n;
}

}  // namespace md
