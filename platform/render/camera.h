// A camera: what the view of the world is drawn from. Its object's pose places it (looking
// along the object's forward axis, +z); the fields say how it projects. A camera tagged
// "BackCamera" draws into the on-screen frame tagged "UIMirror" instead of its viewport.
#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class World;

class Camera : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Camera>& t);

  /// The camera the player looks through: the first switched-on camera, in creation order,
  /// that is not tagged "BackCamera"; null when there is none.
  static Camera* main(const World& world);

  /// World-to-view matrix of the object's current pose (right-handed view, looking down -z).
  glm::mat4 view() const { return viewAt(object().position(), object().rotation()); }
  /// World-to-view matrix of a camera standing at `position` turned by `rotation`.
  static glm::mat4 viewAt(const Vec3& position, const Quat& rotation);
  /// Projection for a drawing area `aspect` = width / height wide (OpenGL clip space).
  glm::mat4 projection(float aspect) const;
  /// The world-space segment under a point of the drawing area: `point` 0..1 from its
  /// top-left corner; from the near plane to the far plane.
  std::pair<Vec3, Vec3> rayThrough(Vec2 point, float aspect) const;

  float fieldOfView = 60;       ///< vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;   ///< half the height seen, metres (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000;
  float viewportX = 0;          ///< drawing area, fractions of the window from its top-left corner
  float viewportY = 0;
  float viewportW = 1;
  float viewportH = 1;
};

}  // namespace md
