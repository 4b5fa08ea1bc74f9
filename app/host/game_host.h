// A running program: the registry with every engine and game type, the services, the
// world with physics, and the scene list. The scenario runner and the desktop build both
// stand on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/host/data_dir.h"
#include "platform/ads/simulated_banner_ads.h"
#include "platform/ads/simulated_video_ads.h"
#include "platform/core/audio.h"
#include "platform/core/device.h"
#include "platform/core/preference_store.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene_library.h"
#include "platform/core/player_settings.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_recovery.h"

namespace app {

struct HostOptions {
  std::string scenesDir;     ///< folder holding build.json; empty: <dataDir>/scenes
  std::string storePath;     ///< SQLite store file; empty: a fresh in-memory store
  std::string settingsPath;  ///< settings merged over the shipped defaults; empty: defaults only
  bool headless = true;      ///< record device requests instead of acting on them
  /// A store kept by the caller to use instead of opening one (carries contents across restarts).
  md::PreferenceStore* store = nullptr;
  /// The line telling how the caller's store file was recovered (openProgressStore), told at start().
  std::string storeNotice;
  /// The sound output (the desktop's); null: a recording, silent one.
  md::Audio* audio = nullptr;
  /// The device services (the desktop's, shaking the view); null: as `headless` says.
  md::Device* device = nullptr;
  /// The player's settings file (docs/settings.md); empty: the defaults, kept nowhere.
  std::string playerSettingsPath;
  /// How long the store file waits for another program's lock.
  md::StoreWaits storeWaits;
};

/// Hears every stored write: key and value.
using StoreListener = std::function<void(const std::string& key, int32_t value)>;

class GameHost {
 public:
  /// Sets everything up; throws std::runtime_error (naming the file) when a file is bad.
  explicit GameHost(const HostOptions& options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  md::World& world() { return *world_; }
  md::DebugLog& log() { return log_; }
  md::PreferenceStore& store() { return *store_; }
  md::Audio& audio() { return *audio_; }
  md::SceneLibrary& scenes() { return *scenes_; }
  const md::Settings& settings() const { return settings_; }
  const md::TypeRegistry& registry() const { return registry_; }
  /// The video ad service (simulated: there is no ad network in this build).
  md::SimulatedVideoAds& videoAds() { return *videoAds_; }
  /// The banner ad service (simulated as well).
  md::SimulatedBannerAds& bannerAds() { return *bannerAds_; }
  /// The recording device of a headless host (null otherwise).
  md::RecordingDevice* recordingDevice() { return recording_; }
  /// The device services the world uses.
  md::Device& device() { return *deviceInUse_; }
  /// The player's settings (the settings screen's).
  md::PlayerSettings& playerSettings() { return *playerSettings_; }
  /// Receives every write to the store from now on (one listener; empty to stop).
  void setStoreListener(StoreListener listener) { storeListener_ = std::move(listener); }
  /// Tells what opening the store took, if anything (one error line), and opens scene 0.
  void start();
  /// The line telling how a damaged store file was replaced; empty when it opened as it was.
  const std::string& storeNotice() const { return storeNotice_; }
  /// Runs one frame.
  void frame(float dt) { world_->frame(dt); }

 private:
  /// Hands the player's volumes to the audio and the key bindings to the input.
  void applyPlayerSettings();

  md::TypeRegistry registry_;
  md::DebugLog log_;
  md::Settings settings_;
  md::RecordingAudio recordingAudio_;
  md::Audio* audio_ = &recordingAudio_;
  StoreListener storeListener_;
  std::unique_ptr<md::PreferenceStore> ownedStore_;  // null when the caller lends one
  md::SqliteStore* sqliteStore_ = nullptr;           // ownedStore_ when it is a store file
  std::string storeNotice_;
  std::unique_ptr<md::PreferenceStore> store_;       // observes the backing store's writes
  std::unique_ptr<md::Device> device_;
  md::Device* deviceInUse_ = nullptr;
  md::RecordingDevice* recording_ = nullptr;
  std::unique_ptr<md::SimulatedVideoAds> videoAds_;
  std::unique_ptr<md::SimulatedBannerAds> bannerAds_;
  std::unique_ptr<md::PlayerSettings> playerSettings_;
  std::unique_ptr<md::SceneLibrary> scenes_;
  std::unique_ptr<md::World> world_;
};

/// Opens the progress file at `path` (the player's own when empty) the one way every
/// program does: checked, and recovered when damaged (docs/store-file.md). Throws StoreError.
md::OpenedStore openProgressStore(const std::string& path, md::StoreWaits waits = {});

/// The settings of a run: `<dataDir>/settings/default.json`, then `overridePath` when not empty.
md::Settings loadSettings(const std::string& overridePath);

}  // namespace app
