// Questions about still scenery asked without a running physics world: where a line first
// meets a solid, and which solid holds a point. It is built from colliders of objects that
// need not be live (a scene being checked before anything runs), each at its object's
// world pose when added, with the same shapes the physics world makes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace md {

class Collider;

/// The first solid a probe line meets.
struct ProbeHit {
  Vec3 point{0, 0, 0};
  const Collider* collider = nullptr;
};

/// The world-axis box around a collider's shape where its object stands now.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
};
Bounds worldBounds(const Collider& collider);

class StaticProbe {
 public:
  StaticProbe();
  ~StaticProbe();
  StaticProbe(const StaticProbe&) = delete;
  StaticProbe& operator=(const StaticProbe&) = delete;

  /// Adds a collider's shape where its object stands now (the caller picks which: solids).
  void add(const Collider& collider);
  /// Number of colliders added.
  int size() const;
  /// The nearest added collider on the segment from `from` to `to`.
  std::optional<ProbeHit> cast(const Vec3& from, const Vec3& to) const;
  /// An added collider whose volume holds `point` (a surface-only mesh holds nothing), or null.
  const Collider* containing(const Vec3& point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace md
