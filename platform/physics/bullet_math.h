// Conversions between the engine's vectors and Bullet's (physics internals only).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace md {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat fromBt(const btQuaternion& q) { return quatXYZW(q.x(), q.y(), q.z(), q.w()); }
/// A rigid transform from a position and a rotation.
inline btTransform poseBt(const Vec3& p, const Quat& r) { return btTransform(toBt(r), toBt(p)); }

}  // namespace md
