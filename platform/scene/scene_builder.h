// Builds parsed objects into a world batch: objects and components first, then every
// reference resolved, then each component checked. Nothing runs until the batch commits.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/scene_file.h"

namespace md {

/// Where names that the objects being built do not hold are looked up.
class NameScope {
 public:
  virtual ~NameScope() = default;
  /// Every object with this name (hidden ones included).
  virtual std::vector<SceneObject*> named(const std::string& name) const = 0;
};

/// Names of the live objects of a world.
class WorldScope : public NameScope {
 public:
  explicit WorldScope(const World& world) : world_(world) {}
  std::vector<SceneObject*> named(const std::string& name) const override;

 private:
  const World& world_;
};

/// Names of the objects built so far by one builder.
class BuiltScope : public NameScope {
 public:
  std::vector<SceneObject*> named(const std::string& name) const override;
  void add(SceneObject& o) { byName_[o.name()].push_back(&o); }

 private:
  std::unordered_map<std::string, std::vector<SceneObject*>> byName_;
};

class SceneBuilder {
 public:
  /// `where` names the origin in messages, e.g. "scenes/main_menu.json" or
  /// "scenes/vehicles.json: template 'Vehicle3'"; `outer` is consulted after the built objects.
  SceneBuilder(World::Batch& batch, const SceneFile& file, std::string where, const NameScope* outer);
  /// Builds `desc` (and children) under `parent`; the top object gets the given local pose.
  SceneObject& build(const ObjectDesc& desc, SceneObject* parent);
  /// Resolves every reference and checks every component; throws LoadError.
  void finish();
  const BuiltScope& built() const { return built_; }

 private:
  struct Pending {
    SceneObject* object;
    Component* component;
    const FieldInfo* field;
    const nlohmann::json* value;
    int scope;  // innermost instance holding the object, or -1
  };
  // The objects of one instance (its nested instances' included), searched before those
  // of the instance around it.
  struct InstanceScope {
    BuiltScope names;
    int outer;
    std::string templateName;  // stands for `root` inside the instance
    SceneObject* root = nullptr;
  };
  SceneObject& build(const ObjectDesc& desc, SceneObject* parent, int scope);
  SceneObject& resolveObject(const std::string& name, const Pending& p);
  std::string context(const Pending& p) const;

  World::Batch& batch_;
  const SceneFile& file_;
  std::string where_;
  const NameScope* outer_;
  BuiltScope built_;
  std::vector<InstanceScope> scopes_;
  std::vector<Pending> pending_;
  std::vector<std::pair<SceneObject*, Component*>> components_;
};

/// A template of a scene file: copies resolve their references first within the copy,
/// then by name among the objects of the world they are copied into.
class SceneTemplate : public Template {
 public:
  SceneTemplate(const SceneFile& owner, std::string file, ObjectDesc desc)
      : owner_(owner), file_(std::move(file)), desc_(std::move(desc)) {}
  const std::string& name() const override { return desc_.name; }
  SceneObject& instantiate(World& world, const Vec3& position, const Quat& rotation) const override;
  /// Builds a copy into `batch` without committing it (for checks and instantiate).
  SceneObject& buildInto(World::Batch& batch, const NameScope& outer) const;
  const ObjectDesc& desc() const { return desc_; }
  const std::string& file() const { return file_; }

 private:
  const SceneFile& owner_;
  std::string file_;
  ObjectDesc desc_;
};

}  // namespace md
