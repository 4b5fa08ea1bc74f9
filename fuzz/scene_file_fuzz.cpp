// Fuzz target: a scene file beside the shipped ones (so its includes find them). It is
// checked as check-scenes does; a file that passes is then opened in a running program
// and given a few frames, so its values reach the components and the physics.
#include <cstddef>
#include <cstdint>

#include "app/host/game_host.h"
#include "fuzz/fuzz_support.h"
#include "game/register_game.h"
#include "platform/core/fault.h"
#include "platform/register_platform.h"
#include "platform/scene/scene_library.h"

namespace {

struct Fixture {
  fuzz::ScratchDir dir{"scene"};
  md::TypeRegistry registry;
  Fixture() {
    md::registerPlatformTypes(registry);
    game::registerGameTypes(registry);
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::sourceDir() / "scenes"))
      if (entry.path().extension() == ".json" && entry.path().filename() != "build.json")
        std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
    const std::string list = R"({"scenes": ["fuzz.json"]})";
    dir.write("build.json", reinterpret_cast<const uint8_t*>(list.data()), list.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Fixture f;
  f.dir.write("fuzz.json", data, size);
  try {
    md::SceneLibrary library(f.dir.path().string());
    library.check(f.registry, 0);
  } catch (const md::LoadError&) {
    return 0;  // refused, as it should be: every refusal is a LoadError naming the file
  }
  app::HostOptions options;
  options.scenesDir = f.dir.path().string();
  app::GameHost host(options);
  host.start();
  for (int i = 0; i < 3; ++i) host.frame(1.0f / 60);
  return 0;
}
