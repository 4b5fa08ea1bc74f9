/*
 * Writes a scene and a build.json naming it into the temporary folder, has a world load it, and
 * turns a load failure into a string that tests can compare.
 */
#include "support/scene_dir.h"

#include <nlohmann/json.hpp>

#include "platform/core/fault.h"

namespace mdtest {

md::SceneLibrary& SceneDir::attach(md::World& world, const std::vector<std::string>& files) {
  dir_.write("build.json", nlohmann::json{{"scenes", files}}.dump());
  auto opened = std::make_unique<md::SceneLibrary>(dir_.path().string());
  // The world is switched to the new library before the assignment below destroys the previous
  // one.
  world.setSceneSource(opened.get());
  library_ = std::move(opened);
  return *library_;
}

std::string SceneDir::open(md::World& world, const std::string& scene, const std::string& name) {
  write(name, scene);
  attach(world, {name});
  try {
    world.openScene(0);
  } catch (const md::LoadError& e) {
    return e.what();
  }
  return kLoaded;
}

std::string SceneDir::openBriefly(md::World& world, const std::string& scene) {
  const std::string message = open(world, scene);
  const std::string file = (dir_.path() / "s.json").string();
  // rfind from position 0 matches only a leading path, so kLoaded comes back whole.
  return message.rfind(file, 0) == 0 ? message.substr(file.size()) : message;
}

}  // namespace mdtest
