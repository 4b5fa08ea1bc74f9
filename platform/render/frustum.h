// A view's frustum as six planes, for culling what a view, a mirror or a shadow map draws.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/math.h"

namespace md {

struct Frustum {
  /// Each (normal, distance) with the inside positive.
  std::array<glm::vec4, 6> planes{};

  /// The frustum of a view-projection matrix.
  static Frustum of(const glm::mat4& viewProj) {
    const glm::mat4 t = glm::transpose(viewProj);
    Frustum f;
    f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
    return f;
  }
  /// True when the sphere at `c` of radius `r` is at least partly inside.
  bool meetsSphere(const Vec3& c, float r) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
  /// True when the box from `lo` to `hi` may be partly inside (it is not wholly outside one plane).
  bool meetsBox(const Vec3& lo, const Vec3& hi) const {
    for (const glm::vec4& p : planes) {
      const Vec3 far(p.x > 0 ? hi.x : lo.x, p.y > 0 ? hi.y : lo.y, p.z > 0 ? hi.z : lo.z);
      if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace md
