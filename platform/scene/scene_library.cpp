/*
 * Turns a folder's list of scene files into build indices, then builds or checks scenes by index.
 * The constructor reads the list once; parsed() loads a file on first use and caches it for both
 * build() and check(). Each of these registers the materials, builds the root objects through a
 * SceneBuilder and then calls finish(). Errors surface as exceptions, so a later step runs only if
 * the earlier ones succeeded.
 */
#include "platform/scene/scene_library.h"

#include <nlohmann/json.hpp>

#include "platform/core/audio.h"
#include "platform/core/device.h"
#include "platform/core/fault.h"
#include "platform/core/input_file.h"
#include "platform/core/settings.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file.h"
#include "platform/store/memory_store.h"

namespace md {

SceneLibrary::SceneLibrary(std::string dir) : dir_(std::move(dir)) {
  const std::string path = dir_ + "/build.json";
  // A link is followed only to a file inside the folder: one that leads elsewhere (to a
  // file the program has no business reading) is refused before a byte of it is read.
  if (!liesInside(dir_, path)) throw LoadError(path + ": not a file inside the scenes folder");
  const nlohmann::json j = readJsonFile(path, "the scene list", kMaxDataFileBytes);
  // The key is tested before it is read because operator[] on a const json must not be given a
  // missing key.
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw LoadError(path + ": expected {\"scenes\": [\"file.json\", ...]}");
  for (const auto& s : j["scenes"]) {
    if (!s.is_string()) throw LoadError(path + ": every scene entry must be a file name");
    const std::string name = s.get<std::string>();
    // Links are followed when the file is read, and must not lead out either.
    if (!isPlainRelative(name))
      throw LoadError(path + ": scene '" + name + "' must be a relative path inside the scenes folder");
    // Position in the list is the build index. A repeated name keeps both: with a, b, a, indices 0
    // and 2 share one cache entry.
    files_.push_back(name);
  }
  if (files_.empty()) throw LoadError(path + ": the scene list is empty");
}

SceneLibrary::~SceneLibrary() = default;

// The returned reference lasts until a call with a different registry empties the cache.
const SceneFile& SceneLibrary::parsed(int index, const TypeRegistry& registry) {
  if (index < 0 || index >= count()) throw LoadError(dir_ + "/build.json: no scene with build index " + std::to_string(index));
  const std::string path = dir_ + "/" + files_[static_cast<std::size_t>(index)];
  auto it = cache_.find(path);
  if (it == cache_.end() || cacheRegistry_ != &registry) {
    // Parsed descriptions point at the registry's TypeInfo and FieldInfo, so none may outlive a
    // change of registry.
    if (cacheRegistry_ != &registry) cache_.clear();
    cacheRegistry_ = &registry;
    it = cache_.insert_or_assign(path, parseSceneFile(path, registry, dir_)).first;
  }
  return *it->second;
}

void SceneLibrary::build(World& world, int index, World::Batch& batch) {
  const SceneFile& file = parsed(index, world.registry());
  for (const MaterialDesc& m : file.materials) world.material(m.name, m.color);
  SceneBuilder builder(batch, file, file.path, nullptr);
  for (const ObjectDesc& o : file.objects) builder.build(o, nullptr);
  builder.finish();
}

void SceneLibrary::check(const TypeRegistry& registry, int index,
                         const std::function<void(const CheckedScene&)>& inspect) {
  const SceneFile& file = parsed(index, registry);
  // A scratch world: objects are built and dropped, no component code runs.
  MemoryStore store;
  DebugLog log;
  RecordingDevice device;
  Settings settings;
  Audio audio;
  // The services are declared before the world that points to them, so they are destroyed after
  // it.
  World scratch(registry, Services{&store, &log, &device, &settings, &audio});
  for (const MaterialDesc& m : file.materials) scratch.material(m.name, m.color);
  World::Batch batch(scratch);
  SceneBuilder builder(batch, file, file.path, nullptr);
  for (const ObjectDesc& o : file.objects) builder.build(o, nullptr);
  builder.finish();
  // Refers to objects that die with this call; inspect must not keep them.
  CheckedScene built{batch.objects(), {}};
  // Separate batches keep template copies out of the scene's own object list.
  std::vector<std::unique_ptr<World::Batch>> copies;
  for (const auto& [name, tmpl] : file.templates) {
    copies.push_back(std::make_unique<World::Batch>(scratch));
    built.templates.emplace(name, &tmpl->buildInto(*copies.back(), builder.built()));
  }
  if (inspect) inspect(built);
}

}  // namespace md
