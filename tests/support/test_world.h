// A world with in-memory services for unit tests, and a recorder of hook calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/simulated_banner_ads.h"
#include "platform/ads/simulated_video_ads.h"
#include "platform/core/audio.h"
#include "platform/core/device.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/physics/collider.h"
#include "platform/store/memory_store.h"

namespace mdtest {

/// Owns a registry (platform types plus any the test adds), the services and a world.
struct TestWorld {
  md::TypeRegistry registry;
  md::MemoryStore store;
  md::DebugLog log;
  md::RecordingDevice device;
  md::Settings settings;
  md::RecordingAudio audio;
  md::SimulatedVideoAds videoAds{md::VideoAdBehaviour{}};
  md::SimulatedBannerAds bannerAds{md::BannerAdBehaviour{}};
  std::unique_ptr<md::World> world;  // last: it goes before the services it uses

  /// Registers the engine's types; call registerGame() too for the game's.
  TestWorld();
  /// Also registers every game component type.
  TestWorld& withGameTypes();
  /// Creates the world (after the test has registered its own types).
  md::World& make();
  /// Runs `n` frames of `dt` seconds.
  void frames(int n, float dt = 1.0f / 60.0f);
  /// A hidden collider tagged `tag`, for handing to a component's contact hooks by hand:
  /// only its tag is read, and being hidden keeps it out of any physics.
  md::Collider& taggedCollider(const std::string& tag);
  /// Error lines logged so far.
  std::size_t errors() const { return log.countLevel(md::LogLevel::Error); }
};

}  // namespace mdtest
