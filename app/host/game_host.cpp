/*
 * Assembles a running game and takes it down again. The GameHost constructor loads the settings,
 * picks a store and a device, creates the other services, and hands the world plain pointers to
 * them, so they have to outlive it. Store writes made through the host pass an observing wrapper
 * that also informs the listener. start() then logs what construction found and opens the first
 * scene; after that, frames can run.
 */
#include "app/host/game_host.h"

#include "game/register_game.h"
#include "platform/core/input_file.h"
#include "platform/device/desktop_device.h"
#include "platform/input/key_bindings.h"
#include "platform/physics/physics_world.h"
#include "platform/register_platform.h"
#include "platform/store/memory_store.h"
#include "platform/store/observed_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_recovery.h"

namespace app {

// The override is merged second, so its values win over the shipped ones.
md::Settings loadSettings(const std::string& overridePath) {
  const std::string shipped = dataDir() + "/settings/default.json";
  // The shipped file is read only where it lies, never through a link leading out.
  if (!md::liesInside(dataDir() + "/settings", shipped))
    throw md::InputError(shipped, "not a file inside the data folder's settings/");
  md::Settings settings = md::Settings::load(shipped);
  if (!overridePath.empty()) settings.merge(md::Settings::load(overridePath));
  return settings;
}

// An empty path means the player's own file here, whereas an empty storePath in HostOptions means
// a store in memory; the constructor handles that case before calling this.
md::OpenedStore openProgressStore(const std::string& path, md::StoreWaits waits) {
  return md::openStoreRecovering(path.empty() ? md::defaultStorePath() : path, waits);
}

GameHost::GameHost(const HostOptions& options)
    : settings_(loadSettings(options.settingsPath)), storeNotice_(options.storeNotice) {
  md::registerPlatformTypes(registry_);
  game::registerGameTypes(registry_);

  // A store lent by the caller comes first, and ownedStore_ then stays null: the host neither
  // closes nor frees it.
  md::PreferenceStore* backing = options.store;
  if (!backing) {
    if (options.storePath.empty()) {
      ownedStore_ = std::make_unique<md::MemoryStore>();
    } else {
      // A damaged file is moved aside and replaced; the line saying so is told at start().
      md::OpenedStore opened = openProgressStore(options.storePath, options.storeWaits);
      storeNotice_ = std::move(opened.notice);
      // Taken before the move below empties opened.store. The destructor needs this typed pointer
      // to call close().
      sqliteStore_ = opened.store.get();
      ownedStore_ = std::move(opened.store);
    }
    backing = ownedStore_.get();
  }
  // The listener is looked up at the time of each write, so setStoreListener() can set, replace or
  // clear it long after this wrapper was made.
  store_ = std::make_unique<md::ObservedStore>(*backing, [this](const std::string& key, int32_t value) {
    if (storeListener_) storeListener_(key, value);
  });

  if (options.headless) {
    auto recording = std::make_unique<md::RecordingDevice>();
    recording_ = recording.get();
    device_ = std::move(recording);
  } else {
    device_ = std::make_unique<md::DesktopDevice>(log_);
  }

  const md::AdSettings ads = md::readAdSettings(settings_);
  videoAds_ = std::make_unique<md::SimulatedVideoAds>(ads.video);
  bannerAds_ = std::make_unique<md::SimulatedBannerAds>(ads.banner);

  playerSettings_ = options.playerSettingsPath.empty() ? std::make_unique<md::PlayerSettings>()
                                                      : std::make_unique<md::PlayerSettings>(options.playerSettingsPath);

  scenes_ = std::make_unique<md::SceneLibrary>(options.scenesDir.empty() ? dataDir() + "/scenes" : options.scenesDir);

  md::Services services;
  services.store = store_.get();
  services.log = &log_;
  // A caller's device takes precedence over the one built above; recordingDevice() still returns
  // the host's own recorder when headless, which the world is then not using.
  deviceInUse_ = options.device ? options.device : device_.get();
  services.device = deviceInUse_;
  services.settings = &settings_;
  if (options.audio) audio_ = options.audio;
  services.audio = audio_;
  services.videoAds = videoAds_.get();
  services.bannerAds = bannerAds_.get();
  services.playerSettings = playerSettings_.get();
  world_ = std::make_unique<md::World>(registry_, services);
  world_->addServiceClock(*videoAds_);
  world_->addServiceClock(*bannerAds_);
  world_->setPhysics(std::make_unique<md::PhysicsWorld>(*world_));
  world_->setSceneSource(scenes_.get());
  // A change is applied first and a failed save logged afterwards, so the new setting takes effect
  // in this run even if it could not be kept.
  playerSettings_->addListener([this](const std::string&) {
    applyPlayerSettings();
    if (!playerSettings_->saveError().empty()) log_.error(playerSettings_->saveError());
  });
  // The listener hears later changes, not the values already loaded, so those are applied once by
  // hand.
  applyPlayerSettings();
}

// Reaches into world_ for the input, so it must not run before the world has been created.
void GameHost::applyPlayerSettings() {
  const md::PlayerSettings& p = *playerSettings_;
  audio_->setPlayerMix({p.number("audio.master"), p.number("audio.effects"), p.number("audio.engine"), p.flag("audio.music")});
  world_->input().setBindings(md::keyBindings(&p));
}

void GameHost::start() {
  // Notices are logged before the scene opens, putting them ahead of whatever the scene logs.
  if (!storeNotice_.empty()) log_.error(storeNotice_);
  if (!playerSettings_->notice().empty()) log_.error(playerSettings_->notice());
  world_->openScene(0);
}

// The world goes first: its components still reach the services while they shut down.
// Then the store's closing commit, whose failure the log still hears.
GameHost::~GameHost() {
  world_.reset();
  // Null for a store in memory or one lent by the caller, which have no closing commit to make
  // here.
  if (!sqliteStore_) return;
  try {
    sqliteStore_->close();
  } catch (const std::exception& e) {
    // An exception leaving a destructor would end the program, so the failure becomes a log line;
    // log_ is a member and still alive in this body.
    log_.error(e.what());
  }
}

}  // namespace app
