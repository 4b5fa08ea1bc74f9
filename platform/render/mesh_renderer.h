// What an object looks like: a primitive shape of a size, or a model file of ours, drawn
// with a shared material. A material is shared by name for the whole run, so a colour set
// on it (a paint job) shows on every object drawn with it, in this scene and the next.
// Headless it is data; the desktop renderer draws it, reading its fields when it is switched
// on and again only when its object moves or World::touch names it (after a field changed).
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class MeshRenderer : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<MeshRenderer>& t);

  /// True for the shapes a renderer can draw.
  static bool knownShape(const std::string& shape);
  /// True for a model name a scene may give: an OBJ file name under models/, no folders.
  static bool isModelName(const std::string& name);
  /// The colour it is drawn in: its material's main colour, white without one.
  Color color() const { return material ? material->color : Color{}; }

  std::string shape = "box";
  Vec3 size{1, 1, 1};
  Material* material = nullptr;
  std::string model;
  Vec3 center{0, 0, 0};
  bool castShadows = true;
};

}  // namespace md
