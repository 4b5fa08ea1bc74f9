// Vector and rotation helpers with the game's conventions: Euler angles in degrees applied
// about z, then x, then y; angles read back in 0..360; clamped Lerp everywhere.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace md {

using Vec3 = glm::vec3;
using Vec2 = glm::vec2;
using Quat = glm::quat;  // glm stores (w, x, y, z): build it with quatXYZW(), never brace-init

/// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

/// The three world axes.
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

/// A quaternion from components in x, y, z, w order.
inline Quat quatXYZW(float x, float y, float z, float w) { return Quat(w, x, y, z); }
/// The identity rotation.
inline Quat identity() { return Quat(1, 0, 0, 0); }
/// Rotation by Euler angles in degrees, applied about z, then x, then y.
Quat euler(float x, float y, float z);
/// Rotation by Euler angles in degrees (x, y, z).
inline Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
/// Euler angles in degrees, each in 0..360, such that euler(eulerAngles(q)) == q.
Vec3 eulerAngles(const Quat& q);
/// Rotation by `degrees` about `axis`.
Quat axisAngle(float degrees, const Vec3& axis);
/// Rotation whose forward axis points along `forward` and whose up axis leans to `up`.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
/// a + (b - a) * t with t clamped to 0..1.
float lerp(float a, float b, float t);
/// Component-wise clamped lerp.
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
/// Component-wise clamped lerp of the quaternions (shortest way round), normalised.
Quat lerp(const Quat& a, const Quat& b, float t);
/// Clamp to lo..hi.
float clamp(float v, float lo, float hi);
/// Smallest angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

}  // namespace md
