#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace md {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat euler(float x, float y, float z) {
  // Applied about z first, then x, then y: q = Ry * Rx * Rz.
  return glm::angleAxis(y * kDeg, kUp) * glm::angleAxis(x * kDeg, kRight) * glm::angleAxis(z * kDeg, kForward);
}

Vec3 eulerAngles(const Quat& q) {
  // glm's own read-back uses another axis order, so decompose M = Ry Rx Rz by hand.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999995f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // gimbal lock: fold the roll into the yaw
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Quat axisAngle(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return identity();
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along the up axis: any perpendicular right axis will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp(t, 0, 1); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp(t, 0, 1); }

Quat lerp(const Quat& a, const Quat& b, float t) {
  t = clamp(t, 0, 1);
  // q and -q are the same rotation; blending towards the far one would pass through zero.
  const Quat target = glm::dot(a, b) < 0 ? -b : b;
  const Quat q(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
               a.z + (target.z - a.z) * t);
  return glm::normalize(q);
}

float angleBetween(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) / kDeg;
}

}  // namespace md
