// A scene file parsed and checked against the registry, ready to be built any number of
// times. Parsing finds every fault a file can have on its own (JSON, unknown types and
// fields, value types, instances' overrides); building finds the rest (references).
// Instances are copied from their templates here, so a built scene holds plain objects.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/registry.h"

namespace md {

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // Euler degrees
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  // An instance's root: names referred to inside it resolve first among its own objects,
  // and the template's own name there stands for this root, whatever the instance is named.
  bool instance = false;
  std::string templateName;
};

struct MaterialDesc {
  std::string name;
  Color color;
};

class SceneTemplate;

struct SceneFile {
  std::string path;  // as given, for messages
  std::vector<ObjectDesc> objects;
  std::vector<MaterialDesc> materials;
  std::map<std::string, std::shared_ptr<SceneTemplate>, std::less<>> templates;
  /// Templates marked "partial": whole only in their instances and in templates that extend
  /// them, so no field copies them and the scene check does not build them on their own.
  std::set<std::string, std::less<>> partial;
};

/// Includes within includes: at most this many files deep.
inline constexpr std::size_t kMaxIncludeDepth = 16;
/// Templates within templates (built on with "extends", copied with "instance"): at most this many deep.
inline constexpr std::size_t kMaxTemplateNesting = 32;

/// Parses `path` (and the files it includes) against `registry`; throws LoadError. Every file
/// must lie inside `folder` (default: the folder of `path`).
std::shared_ptr<SceneFile> parseSceneFile(const std::string& path, const TypeRegistry& registry,
                                          const std::string& folder = "");

}  // namespace md
