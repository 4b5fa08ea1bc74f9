#include "platform/render/camera.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/fault.h"

namespace md {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.about("A camera: field of view, projection, clipping and the part of the screen it draws into.");
  t.field("fieldOfView", &Camera::fieldOfView).doc("vertical field of view, degrees, above 0 and below 180");
  t.field("orthographic", &Camera::orthographic).doc("orthographic projection instead of perspective");
  t.field("orthographicSize", &Camera::orthographicSize)
      .doc("half the view's height in metres when orthographic, above 0");
  t.field("nearClip", &Camera::nearClip).doc("nearest distance drawn, metres, above 0");
  t.field("farClip", &Camera::farClip).doc("farthest distance drawn, metres, above nearClip");
  t.custom("viewport", [](Camera& c, const nlohmann::json& j, Resolver&) {
    if (!j.is_array() || j.size() != 4) throw LoadError("expected [x, y, width, height]");
    for (const auto& v : j)
      if (!v.is_number()) throw LoadError("expected [x, y, width, height] of numbers");
    c.viewport = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  });
  t.doc("[x, y, width, height]: the part of the screen drawn into, as fractions of the screen from its top-left "
        "corner, inside 0..1; default the whole screen");
  t.field("depth", &Camera::depth).doc("drawing order: a camera of higher depth draws over one of lower");
  t.validate([](const Camera& c) { return c.check(); });
}

std::string Camera::check() const {
  if (!(fieldOfView > 0 && fieldOfView < 180)) return "field 'fieldOfView' must be above 0 and below 180";
  if (!(orthographicSize > 0) || !std::isfinite(orthographicSize)) return "field 'orthographicSize' must be above 0";
  if (!(nearClip > 0) || !std::isfinite(nearClip)) return "field 'nearClip' must be above 0";
  if (!(farClip > nearClip) || !std::isfinite(farClip)) return "field 'farClip' must be above 'nearClip'";
  const ViewRect& v = viewport;
  const bool inside = v.x >= 0 && v.y >= 0 && v.width > 0 && v.height > 0 && v.x + v.width <= 1.0f + 1e-6f &&
                      v.y + v.height <= 1.0f + 1e-6f;
  if (!inside) return "field 'viewport' must lie inside the screen: x, y at least 0, width and height above 0, "
                      "x + width and y + height at most 1";
  return {};
}

}  // namespace md
