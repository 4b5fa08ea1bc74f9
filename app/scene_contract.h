// The scene contract: the names and tags that components look up while the game runs, and
// what each scene of the build list must therefore hold, checked on the built scenes
// before anything runs. Each component declares its lookups in its describe()
// (md::Lookup); the scenes' own needs by build index are written here. Both are printed as
// docs/scene-contract.md (`melondrive scene-contract`).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/lookup.h"
#include "platform/core/registry.h"
#include "platform/scene/scene_library.h"

namespace app {

/// One thing a scene of the game's own build list must hold for its own sake, by build index.
struct SceneNeed {
  md::Lookup lookup;
  std::vector<int> scenes;  ///< the build indices that hold it
};

/// What the game's scenes hold for their own sake, in table order.
const std::vector<SceneNeed>& sceneNeeds();

/// A lookup a registered component type declares (TypeBuilder::looksUp), with the type's name.
struct ComponentLookup {
  std::string type;
  const md::Lookup* lookup;
};

/// Every component lookup of the registry, in registration order.
std::vector<ComponentLookup> componentLookups(const md::TypeRegistry& registry);

/// The highest a trigger's lowest point may float above the solid under its centre and still
/// be met by a vehicle, in metres.
inline constexpr float kReachHeight = 3.0f;

/// Scenes in the game's build list: main menu, car selection, level selection, police chase,
/// free driving, levels 1 to 5.
inline constexpr int kGameScenes = 10;

/// Checks the scenes of one build list in build-index order (scene 0 first: its holder is
/// kept into the others). Each fault throws md::LoadError naming the file and the object.
class ContractCheck {
 public:
  /// Checks against the lookups that the types of `registry` declare.
  explicit ContractCheck(const md::TypeRegistry& registry) : registry_(registry) {}
  /// Checks scene `index` of a list of `count`, read from `file` (for messages), as `built`
  /// by SceneLibrary::check. What scenes hold by build index is asked of the game's own list
  /// only (kGameScenes long).
  void scene(int index, int count, const std::string& file, const md::CheckedScene& built);

 private:
  const md::TypeRegistry& registry_;
  bool holderKept_ = false;
};

/// Writes docs/scene-contract.md from the scene needs and the lookups of `registry`.
void writeSceneContract(const md::TypeRegistry& registry, std::ostream& out);

/// Prints the contract table, or with `checkFile` compares it with that file: 0 when equal,
/// 1 (naming the file) when it differs.
int sceneContractDoc(const std::string& checkFile, std::ostream& out, std::ostream& err);

}  // namespace app
