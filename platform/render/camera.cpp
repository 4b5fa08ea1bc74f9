#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.about("A view of the world from its object's pose (looking along +z); tagged \"BackCamera\" it draws into "
          "the frame tagged \"UIMirror\".");
  t.field("fieldOfView", &Camera::fieldOfView).doc("vertical field of view, degrees, above 0 and below 180");
  t.field("orthographic", &Camera::orthographic).doc("parallel projection instead of perspective");
  t.field("orthographicSize", &Camera::orthographicSize).doc("half the height seen when orthographic, metres, above 0");
  t.field("nearClip", &Camera::nearClip).doc("nearest distance drawn, metres, above 0");
  t.field("farClip", &Camera::farClip).doc("farthest distance drawn, metres, beyond nearClip");
  t.field("viewportX", &Camera::viewportX).doc("left edge of the drawing area, fraction of the window width");
  t.field("viewportY", &Camera::viewportY).doc("top edge of the drawing area, fraction of the window height");
  t.field("viewportW", &Camera::viewportW).doc("width of the drawing area, fraction of the window width");
  t.field("viewportH", &Camera::viewportH).doc("height of the drawing area, fraction of the window height");
  t.validate([](const Camera& c) -> std::string {
    if (!(c.fieldOfView > 0 && c.fieldOfView < 180)) return "field 'fieldOfView' must be above 0 and below 180";
    if (!(c.orthographicSize > 0)) return "field 'orthographicSize' must be above 0";
    if (!(c.nearClip > 0)) return "field 'nearClip' must be above 0";
    if (!(c.farClip > c.nearClip) || !std::isfinite(c.farClip)) return "field 'farClip' must be beyond 'nearClip'";
    const float rect[] = {c.viewportX, c.viewportY, c.viewportW, c.viewportH};
    for (float v : rect)
      if (!(v >= 0 && v <= 1)) return "viewport fields must be within 0..1";
    if (c.viewportW == 0 || c.viewportH == 0) return "fields 'viewportW' and 'viewportH' must be above 0";
    return {};
  });
}

Camera* Camera::main(const World& world) {
  const TypeInfo* type = world.registry().find(typeid(Camera));
  if (!type) return nullptr;
  for (Component* c : world.componentsOf(*type))
    if (c->isLive() && c->object().tag() != "BackCamera") return static_cast<Camera*>(c);
  return nullptr;
}

glm::mat4 Camera::viewAt(const Vec3& position, const Quat& rotation) {
  // The world's axes are right, up, forward (+x, +y, +z: left-handed); a GL view looks
  // down -z, so the view mirrors z. The mirror flips winding: the renderer culls accordingly.
  const glm::mat4 pose = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projection(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

std::pair<Vec3, Vec3> Camera::rayThrough(Vec2 point, float aspect) const {
  const glm::mat4 inv = glm::inverse(projection(aspect) * view());
  const float x = point.x * 2 - 1, y = 1 - point.y * 2;
  auto unproject = [&](float z) {
    const glm::vec4 p = inv * glm::vec4(x, y, z, 1);
    return Vec3(p) / p.w;
  };
  return {unproject(-1), unproject(1)};
}

}  // namespace md
