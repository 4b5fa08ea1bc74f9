// Scene files written for a test into a temporary folder with their build list, opened into
// a world: the one way tests load a scene of their own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/scene_library.h"
#include "support/temp_dir.h"

namespace mdtest {

class SceneDir {
 public:
  /// What open() answers for a scene that loaded.
  static constexpr const char* kLoaded = "(loaded)";

  /// Writes a scene file `name` with `text` into the folder; returns its full path.
  std::string write(const std::string& name, const std::string& text) { return dir_.write(name, text); }
  /// Writes the build list of `files` (already written), opens it and makes it `world`'s scene source.
  md::SceneLibrary& attach(md::World& world, const std::vector<std::string>& files);
  /// Writes `scene` as the one scene `name` of a build list and opens it in `world`: kLoaded,
  /// or the LoadError's message, which names the file first.
  std::string open(md::World& world, const std::string& scene, const std::string& name = "s.json");
  /// The same, with the message's leading path of the scene file taken off (": object ...").
  std::string openBriefly(md::World& world, const std::string& scene);
  /// The folder.
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::unique_ptr<md::SceneLibrary> library_;
};

}  // namespace mdtest
