// The scene list (scenes/build.json) and the scene files it names. Opening a scene builds
// every object of the file and only then creates and switches on their components; a file
// with any fault is refused whole, with the file, object path, component and field named.
// The format is documented in docs/scene-format.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace md {

struct SceneFile;

/// What a check built, none of it live: the scene's objects (children included, in build
/// order) and one copy of each template it can copy, by template name.
struct CheckedScene {
  const std::vector<SceneObject*>& objects;
  std::map<std::string, SceneObject*, std::less<>> templates;
};

class SceneLibrary : public SceneSource {
 public:
  /// Reads `<dir>/build.json`; throws LoadError naming the file.
  explicit SceneLibrary(std::string dir);
  ~SceneLibrary() override;

  int count() const override { return static_cast<int>(files_.size()); }
  /// Builds scene `index` into `batch`; throws LoadError naming the file.
  void build(World& world, int index, World::Batch& batch) override;
  /// The scene file of a build index, relative to the folder.
  const std::string& file(int index) const { return files_.at(static_cast<std::size_t>(index)); }
  /// The folder holding build.json.
  const std::string& dir() const { return dir_; }
  /// Validates scene `index` and every template it can copy, running no component code;
  /// throws LoadError on the first fault. `inspect`, when given, then sees what was built.
  void check(const TypeRegistry& registry, int index,
             const std::function<void(const CheckedScene&)>& inspect = {});

 private:
  const SceneFile& parsed(int index, const TypeRegistry& registry);

  std::string dir_;
  std::vector<std::string> files_;
  std::map<std::string, std::shared_ptr<const SceneFile>> cache_;
  const TypeRegistry* cacheRegistry_ = nullptr;
};

}  // namespace md
