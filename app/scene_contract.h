// The scene contract: the names and tags that components look up while the game runs, and
// what each scene of the build list must therefore hold, checked on the built scenes
// before anything runs. The table is written once, here, and printed as
// docs/scene-contract.md (`melondrive scene-contract`).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/scene_library.h"

namespace app {

/// How a component finds what it needs.
enum class Lookup { Name, Tag };

/// One thing a scene must hold: an object found by name or tag, and what it must be.
struct ContractNeed {
  Lookup lookup = Lookup::Name;
  std::string word;        ///< the name or tag, or its stem when numbered
  int first = 0;           ///< numbered: word + N for N in first..last; 0: the word alone
  int last = 0;
  std::string by;          ///< the component type that looks it up; empty: the scene needs it
  std::vector<int> scenes; ///< when `by` is empty: the build indices that hold it
  std::string role;        ///< what it is (for the table and for messages)
  std::vector<std::string> carries;  ///< component types the object itself must carry
  std::string tagged;      ///< a name lookup's object must also carry this tag
  bool shown = false;      ///< shown when the scene starts (a lookup then finds only shown objects)
  bool sole = false;       ///< exactly one object answers
  std::string triggerTag;  ///< a trigger collider tagged this (+ N) sits on it or below it
  std::string colliderTag; ///< a collider of any kind tagged this (+ N) sits on it or below it
  bool reachable = false;  ///< those triggers lie where a vehicle gets (docs/scene-contract.md)
  bool kept = false;       ///< may be the holder kept alive from scene 0
  bool optional = false;   ///< the looking component copes without it: only checked when present
  /// Applies only to scenes that hold an object tagged this word + first..last (e.g. stored coins).
  std::string whenTagged;
  int whenFirst = 0, whenLast = 0;
  std::string whenText;    ///< says so in the table
};

/// Every need, in table order.
const std::vector<ContractNeed>& sceneContract();

/// Component types whose objects' triggers must lie where a vehicle gets, wherever they are.
struct ReachableCarrier {
  std::string type;
  std::string role;
};
const std::vector<ReachableCarrier>& reachableCarriers();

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
  /// Checks scene `index` of a list of `count`, read from `file` (for messages), as `built`
  /// by SceneLibrary::check. What scenes hold by build index is asked of the game's own list
  /// only (kGameScenes long).
  void scene(int index, int count, const std::string& file, const md::CheckedScene& built);

 private:
  bool holderKept_ = false;
};

/// Writes docs/scene-contract.md.
void writeSceneContract(std::ostream& out);

/// Prints the contract table, or with `checkFile` compares it with that file: 0 when equal,
/// 1 (naming the file) when it differs.
int sceneContractDoc(const std::string& checkFile, std::ostream& out, std::ostream& err);

}  // namespace app
