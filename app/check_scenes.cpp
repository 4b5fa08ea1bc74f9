/*
 * Registers the platform and game types, then walks the scenes of a build list in order and stops
 * at the first exception. A single contract checker lives through the whole loop and gets each
 * scene together with its index and the total count.
 */
#include "app/check_scenes.h"

#include <exception>

#include "app/scene_contract.h"

#include "game/register_game.h"
#include "platform/core/registry.h"
#include "platform/register_platform.h"
#include "platform/scene/scene_library.h"

namespace app {

namespace {
// Messages name the file; one that does not gets it put in front.
std::string naming(const std::string& file, const std::string& message) {
  return message.find(file) == std::string::npos ? file + ": " + message : message;
}
}  // namespace

int checkScenes(const std::string& dir, std::ostream& out, std::ostream& err) {
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  game::registerGameTypes(registry);
  try {
    md::SceneLibrary library(dir);
    ContractCheck contract(registry);
    for (int i = 0; i < library.count(); ++i) {
      // A failure inside the loop is blamed on the scene's file; one from opening the library
      // reaches the outer handler, which blames build.json.
      try {
        library.check(registry, i, [&](const md::CheckedScene& built) {
          contract.scene(i, library.count(), library.dir() + "/" + library.file(i), built);
        });
      } catch (const std::exception& e) {
        err << naming(library.file(i), e.what()) << "\n";
        return 1;
      }
      out << "ok: " << library.file(i) << "\n";
    }
  } catch (const std::exception& e) {
    err << naming(dir + "/build.json", e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
