// How far from the origin a scene may place anything. Floats hold positions here to a few
// millimetres; far beyond, physics and drawing lose their footing and sums overflow, so scene
// files and scripts are refused positions outside it (docs/scene-format.md).
#pragma once

#include <cmath>
#include <string>

#include "platform/core/math.h"

namespace md {

/// Every position lies within this many metres of the origin on each axis.
inline constexpr float kWorldSize = 100000.0f;

/// True when `v` is a number within the world's size on every axis.
inline bool withinWorld(const Vec3& v) {
  return std::fabs(v.x) <= kWorldSize && std::fabs(v.y) <= kWorldSize && std::fabs(v.z) <= kWorldSize;
}

/// The refusal for a position or offset outside the world, e.g. "3e+38, 0, 0 lies beyond the
/// world's size (100000 m from the origin on each axis)".
std::string beyondWorld(const Vec3& v);

}  // namespace md
