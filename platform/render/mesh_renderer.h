// What an object looks like: a primitive shape of a size, drawn with a shared material. A
// material is shared by name for the whole run, so a colour set on it (a paint job) shows
// on every object drawn with it, in this scene and the next. Headless it is data; the
// desktop renderer draws it.
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class MeshRenderer : public Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<MeshRenderer>& t);

  /// True for the shapes a renderer can draw.
  static bool knownShape(const std::string& shape);

  std::string shape = "box";
  Vec3 size{1, 1, 1};
  Material* material = nullptr;
};

}  // namespace md
