/*
 * Loads and checks a camera's settings, picks which cameras are in use, and does the matrix work
 * between world and screen. Scene values pass through describe, with check as the validator of the
 * whole camera. Selection starts from the world's live components: views filters and sorts them,
 * and main takes the last. The matrices are rebuilt from the current fields on each call, so a
 * changed field takes effect at once; rayThrough inverts the same projection and view to go from
 * screen to world.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace md {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.about("A camera: field of view, projection, clipping and the part of the screen it draws into.");
  t.field("fieldOfView", &Camera::fieldOfView).doc("vertical field of view, degrees, above 0 and below 180");
  t.field("orthographic", &Camera::orthographic).doc("orthographic projection instead of perspective");
  t.field("orthographicSize", &Camera::orthographicSize)
      .doc("half the view's height in metres when orthographic, above 0");
  t.field("nearClip", &Camera::nearClip).doc("nearest distance drawn, metres, above 0");
  t.field("farClip", &Camera::farClip).doc("farthest distance drawn, metres, above nearClip");
  // Only the shape of the value is tested here; whether the rectangle lies inside the screen is
  // left to check.
  t.custom("viewport", [](Camera& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array() || j.size() != 4) throw LoadError("expected [x, y, width, height]");
    for (const auto& v : j)
      if (!v.is_number()) throw LoadError("expected [x, y, width, height] of numbers");
    c.viewport = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  });
  t.doc("[x, y, width, height]: the part of the screen drawn into, as fractions of the screen from its top-left "
        "corner, inside 0..1; default the whole screen");
  t.field("depth", &Camera::depth).doc("drawing order: a camera of higher depth draws over one of lower");
  t.custom("role", [](Camera& c, const nlohmann::json& j, Resolver&) {
    // The match is exact, case included. A value that is not a string equals neither name, so it
    // also ends in the error, which prints it.
    if (j == "view")
      c.role = Role::View;
    else if (j == "rearView")
      c.role = Role::RearView;
    else
      throw LoadError("expected \"view\" or \"rearView\", got " + j.dump());
  });
  t.doc("\"view\" (default): one of the player's views; \"rearView\": drawn into the shown MirrorFrame instead, "
        "never the main camera");
  // A validator over the whole camera is needed because farClip is judged against nearClip, not
  // alone.
  t.validate([](const Camera& c) { return c.check(); });
}

std::string Camera::check() const {
  // The tests are written as negated comparisons so that NaN, which fails every comparison, is
  // reported too. Only the first problem found is returned.
  if (!(fieldOfView > 0 && fieldOfView < 180)) return "field 'fieldOfView' must be above 0 and below 180";
  if (!(orthographicSize > 0) || !std::isfinite(orthographicSize)) return "field 'orthographicSize' must be above 0";
  if (!(nearClip > 0) || !std::isfinite(nearClip)) return "field 'nearClip' must be above 0";
  if (!(farClip > nearClip) || !std::isfinite(farClip)) return "field 'farClip' must be above 'nearClip'";
  const ViewRect& v = viewport;
  // The small tolerance keeps float rounding in the sums from rejecting a rectangle that ends at
  // the screen's edge. x 0.5 with width 0.5 passes; with width 0.6 the sum is 1.1 and fails.
  const bool inside = v.x >= 0 && v.y >= 0 && v.width > 0 && v.height > 0 && v.x + v.width <= 1.0f + 1e-6f &&
                      v.y + v.height <= 1.0f + 1e-6f;
  if (!inside) return "field 'viewport' must lie inside the screen: x, y at least 0, width and height above 0, "
                      "x + width and y + height at most 1";
  return {};
}

std::vector<Camera*> Camera::views(const World& world) {
  std::vector<Camera*> out;
  if (const TypeInfo* type = world.registry().find(typeid(Camera)))
    for (Component* c : world.componentsOf(*type))
      if (c->isLive() && static_cast<Camera*>(c)->role == Role::View) out.push_back(static_cast<Camera*>(c));
  // Stable, so cameras of equal depth keep the order componentsOf gave them, which main relies on.
  // Cameras A, B, C with depths 1, 0, 1 come out as B, A, C, and main picks C.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

const Camera* Camera::rearView(const World& world) {
  // Depth plays no part here: the first live match in componentsOf order wins.
  if (const TypeInfo* type = world.registry().find(typeid(Camera)))
    for (Component* c : world.componentsOf(*type))
      if (c->isLive() && static_cast<Camera*>(c)->role == Role::RearView) return static_cast<Camera*>(c);
  return nullptr;
}

Camera* Camera::main(const World& world) {
  const std::vector<Camera*> all = views(world);
  return all.empty() ? nullptr : all.back();
}

glm::mat4 Camera::viewAt(const Vec3& position, const Quat& rotation) {
  // The world's axes are right, up, forward (+x, +y, +z: left-handed); a GL view looks
  // down -z, so the view mirrors z. The mirror flips winding: the renderer culls accordingly.
  const glm::mat4 pose = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  // The inverse pose brings a world point into the camera's own axes, and the mirror must come
  // after it, hence on the left. For an unrotated camera at (0, 0, 2), the point (0, 0, 5) becomes
  // (0, 0, 3), then (0, 0, -3), in front of a GL view.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projection(float aspect) const {
  if (orthographic) {
    // The size fixes the height and the aspect widens it: size 5 at aspect 2 shows 20 by 10
    // metres.
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

std::pair<Vec3, Vec3> Camera::rayThrough(Vec2 point, float aspect) const {
  const glm::mat4 inv = glm::inverse(projection(aspect) * view());
  // Maps 0..1 to clip space's -1..1 and flips y, which runs down in `point` but up in clip space:
  // (0, 0) gives (-1, 1), the centre (0, 0).
  const float x = point.x * 2 - 1, y = 1 - point.y * 2;
  auto unproject = [&](float z) {
    const glm::vec4 p = inv * glm::vec4(x, y, z, 1);
    // Undoes the perspective: the inverse leaves w different from 1, so the division is needed to
    // get a world position.
    return Vec3(p) / p.w;
  };
  return {unproject(-1), unproject(1)};
}

}  // namespace md
