// Shared assets that scene data refers to by name: materials and object templates.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace md {

class World;
class SceneObject;

/// A named material; shared by everything drawn with it for the whole run.
struct Material {
  std::string name;
  Color color;  ///< the main colour
};

/// A named object description that can be copied into the world.
class Template {
 public:
  virtual ~Template() = default;
  /// The template's name in its scene file.
  virtual const std::string& name() const = 0;
  /// Builds a top-level copy at a world pose, then creates and switches on its components.
  virtual SceneObject& instantiate(World& world, const Vec3& position, const Quat& rotation) const = 0;
};

using TemplateRef = std::shared_ptr<const Template>;

/// True for a file name a scene may give for a shipped asset (a model, an image): letters,
/// digits, '_' and '-' then `extension` (".obj"), no folders, so it stays inside its folder.
bool isAssetFileName(std::string_view name, std::string_view extension);

}  // namespace md
