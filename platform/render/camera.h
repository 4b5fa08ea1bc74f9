// A camera: what a view of the world is drawn with. Headless it is data the game reads and
// writes (the camera rig eases its field of view, the top view switches it to orthographic);
// the desktop front-end draws each shown camera into its viewport, lower depth first; a
// rear-view camera (role "rearView") into the shown MirrorFrame (docs/rendering.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <glm/mat4x4.hpp>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace md {

class World;

/// A part of the screen, as fractions of its width and height from the top-left corner.
struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewRect&) const = default;
};

class Camera : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Camera>& t);

  /// The problem with the fields, or empty when they are sound.
  std::string check() const;

  /// What a camera is for: one of the player's views, or the rear view drawn into a mirror frame.
  enum class Role { View, RearView };

  /// The camera the player looks through: of the switched-on view cameras, the one drawn last (highest depth, the last made among equals), as it
  /// covers the others (a chase intro's flight over the rig); null for none.
  static Camera* main(const World& world);
  /// Switched-on view cameras (not rear views), in drawing order: depth, then creation.
  static std::vector<Camera*> views(const World& world);
  /// The first switched-on rear-view camera, or null.
  static const Camera* rearView(const World& world);
  /// World-to-view matrix of the object's current pose (right-handed view, looking down -z).
  glm::mat4 view() const { return viewAt(object().position(), object().rotation()); }
  /// World-to-view matrix of a camera standing at `position` turned by `rotation`.
  static glm::mat4 viewAt(const Vec3& position, const Quat& rotation);
  /// Projection for a drawing area `aspect` = width / height wide (OpenGL clip space).
  glm::mat4 projection(float aspect) const;
  /// The world-space segment under a point of the drawing area: `point` 0..1 from its
  /// top-left corner; from the near plane to the far plane.
  std::pair<Vec3, Vec3> rayThrough(Vec2 point, float aspect) const;

  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  ViewRect viewport;
  int32_t depth = 0;
  Role role = Role::View;
};

}  // namespace md
