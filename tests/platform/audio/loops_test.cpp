// Looping sounds: an engine's pitch follows the speed of the body it rides on and it goes
// quiet while paused; a looping source plays until stopped or switched off; pitch and
// volume stay in range; and the desktop mixer resamples loops at their pitch and volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/audio/sdl_audio.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace {

TEST(AudioLoops, PitchAndVolumeAreKeptInRangeAndStoppedLoopsGo) {
  md::Audio audio;
  // Both arguments are out of range on purpose: pitch 9 is cut to 4 and volume -1 is raised to 0.
  const md::Audio::Voice v = audio.startLoop("engine", 9, -1);
  ASSERT_EQ(audio.loops().size(), 1u);
  EXPECT_FLOAT_EQ(audio.loops().at(v).pitch, 4);
  EXPECT_FLOAT_EQ(audio.loops().at(v).volume, 0);
  // NaN compares false with everything, so a plain clamp could let it through; it has to end at
  // the lowest pitch, 0.25. The volume of 0.5 is in range and stays as given.
  audio.setLoop(v, std::nanf(""), 0.5f);
  EXPECT_FLOAT_EQ(audio.loops().at(v).pitch, 0.25f);
  EXPECT_FLOAT_EQ(audio.loops().at(v).volume, 0.5f);
  audio.stopLoop(v);
  // Stopping a voice twice, or setting one that has ended, must do nothing; above all, setLoop
  // must not bring the entry back.
  audio.stopLoop(v);
  audio.setLoop(v, 1, 1);
  EXPECT_TRUE(audio.loops().empty());
}

TEST(AudioLoops, TheEnginesPitchFollowsItsVehiclesSpeedAndGoesQuietWhilePaused) {
  mdtest::TestWorld tw;
  tw.make();
  tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  md::SceneObject& car = tw.world->createObject("Car");
  car.add<md::BoxCollider>();
  auto& body = car.add<md::RigidBody>();
  // Without this the car would fall and gain speed, and the exact idle pitch expected below would
  // not hold.
  body.setUseGravity(false);
  // The engine is a child with no body of its own, so its speed has to come from the car's body.
  auto& engine = tw.world->createObject("Engine", &car).add<md::EngineSound>();
  tw.frames(2);
  ASSERT_EQ(tw.audio.loops().size(), 1u);
  const auto& loop = tw.audio.loops().at(engine.voice());
  EXPECT_EQ(loop.clip, "engine");
  EXPECT_FLOAT_EQ(loop.pitch, engine.idlePitch);
  // Only the bounds are checked at a quarter of top speed, which leaves the shape of the pitch
  // curve free.
  body.setVelocity({0, 0, engine.topSpeed / 4});
  tw.frames(2);
  const float quarter = tw.audio.loops().at(engine.voice()).pitch;
  EXPECT_GT(quarter, engine.idlePitch);
  EXPECT_LT(quarter, engine.topPitch);
  // Beyond top speed the pitch stops at topPitch instead of rising further.
  body.setVelocity({0, 0, engine.topSpeed * 3});
  tw.frames(2);
  EXPECT_FLOAT_EQ(tw.audio.loops().at(engine.voice()).pitch, engine.topPitch);
  // Pausing mutes the loop but keeps it: the same voice is still found in the list, and one
  // running frame restores its volume.
  tw.world->setTimeScale(0);
  tw.frames(1);
  EXPECT_FLOAT_EQ(tw.audio.loops().at(engine.voice()).volume, 0);
  tw.world->setTimeScale(1);
  tw.frames(1);
  EXPECT_FLOAT_EQ(tw.audio.loops().at(engine.voice()).volume, engine.volume);
  // No frame runs before the check, so the loop must end during the switch-off itself.
  car.setActive(false);
  EXPECT_TRUE(tw.audio.loops().empty()) << "the engine stops with its vehicle";
}

TEST(AudioLoops, ALoopingSourcePlaysUntilStoppedOrSwitchedOff) {
  mdtest::TestWorld tw;
  tw.make();
  auto& siren = tw.world->createObject("Police").add<md::AudioSource>();
  siren.clip = "siren";
  siren.loop = true;
  siren.playOnStart = true;
  tw.frames(1);
  ASSERT_EQ(tw.audio.loops().size(), 1u);
  EXPECT_TRUE(siren.isPlaying());
  siren.play();
  EXPECT_EQ(tw.audio.loops().size(), 1u) << "playing again restarts the one loop";
  // A changed pitch field reaches the playing loop on the next frame, hence the frame before the
  // check.
  siren.pitch = 1.5f;
  tw.frames(1);
  EXPECT_FLOAT_EQ(tw.audio.loops().begin()->second.pitch, 1.5f);
  siren.stop();
  EXPECT_TRUE(tw.audio.loops().empty());
  EXPECT_FALSE(siren.isPlaying());
  // Started again so that the switch-off has a running loop to end.
  siren.play();
  siren.object().setActive(false);
  EXPECT_TRUE(tw.audio.loops().empty());
  EXPECT_EQ(tw.audio.clipsStarted(), 0) << "a loop is no one-shot clip";
}

TEST(AudioLoops, TheMixerAddsEachLoopAtItsPitchAndVolumeUnderTheMasterVolume) {
  // No device: the audio thread must not mix while the test does.
  setenv("SDL_AUDIODRIVER", "none-for-this-test", 1);
  // The driver name set above matches none that SDL knows, so opening the device fails. It is
  // needed only while the constructor runs.
  md::DebugLog log;
  md::SdlAudio audio(log);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_FALSE(audio.available());
  const md::SynthClip engine = md::synthesize("engine");
  // Output is interleaved stereo, two samples per frame, so 64 frames take 128. The buffer starts
  // at zero because mixLoops adds to what it holds.
  auto mix = [&](int frames) {
    std::vector<int16_t> stream(static_cast<std::size_t>(frames) * 2, 0);
    audio.mixLoops(stream.data(), frames);
    return stream;
  };
  const md::Audio::Voice v = audio.startLoop("engine", 1, 1);
  const auto once = mix(64);
  for (int i = 0; i < 64; ++i) {
    // At pitch 1 and volume 1 the clip must come through unchanged, its single channel copied to
    // left and right.
    EXPECT_EQ(once[2 * i], engine.samples[static_cast<std::size_t>(i)]) << "left, sample " << i;
    EXPECT_EQ(once[2 * i + 1], once[2 * i]) << "right";
  }
  audio.stopLoop(v);
  // A fresh voice starts at the clip's beginning, not 64 samples in. Pitch 2 moves two clip
  // samples per frame, so frame 5 plays sample 10 at half volume; the tolerance of 1 covers
  // rounding.
  const md::Audio::Voice fast = audio.startLoop("engine", 2, 0.5f);
  const auto doubled = mix(32);
  for (int i = 0; i < 32; ++i)
    EXPECT_NEAR(doubled[2 * i], engine.samples[static_cast<std::size_t>(2 * i)] * 0.5f, 1) << "sample " << i;
  // The fast loop is still running, so the silence comes from the master volume and not from an
  // empty list.
  audio.setMasterVolume(0);
  audio.update();
  EXPECT_EQ(mix(16), std::vector<int16_t>(32, 0)) << "the finish mutes loops too";
  audio.stopLoop(fast);
}

TEST(AudioLoops, ThePlayersVolumesScaleEachKindOfSoundAtOnce) {
  md::Audio::PlayerMix mix;
  mix.master = 0.5f;
  mix.engine = 0.4f;
  mix.effects = 0.8f;
  mix.music = false;
  md::RecordingAudio out;
  out.setPlayerMix(mix);
  // The gain is the master times the kind's own volume: 0.5 * 0.4 = 0.2 for the engine, and 0.5 *
  // 0.8 = 0.4 for crash and siren, which share the effects volume. Music switched off gives 0
  // whatever the master is.
  EXPECT_FLOAT_EQ(out.playerGain("engine"), 0.2f);
  EXPECT_FLOAT_EQ(out.playerGain("crash"), 0.4f);
  EXPECT_FLOAT_EQ(out.playerGain("siren"), 0.4f);
  EXPECT_FLOAT_EQ(out.playerGain("music"), 0.0f);

  setenv("SDL_AUDIODRIVER", "none-for-this-test", 1);
  md::DebugLog log;
  md::SdlAudio audio(log);
  unsetenv("SDL_AUDIODRIVER");
  const md::SynthClip engine = md::synthesize("engine");
  auto mixed = [&](int frames) {
    std::vector<int16_t> stream(static_cast<std::size_t>(frames) * 2, 0);
    audio.mixLoops(stream.data(), frames);
    return stream;
  };
  // Both loops start before the new mix is set, so the change has to reach voices already playing.
  const md::Audio::Voice e = audio.startLoop("engine", 1, 1);
  const md::Audio::Voice m = audio.startLoop("music", 1, 1);
  mix.music = true;
  mix.master = 1;
  mix.engine = 0.5f;
  // The music alone, then both at the new engine volume: a loop already playing follows.
  audio.setPlayerMix(mix);
  audio.update();
  const md::SynthClip music = md::synthesize("music");
  // This is the first mixing since the loops began, so both clips are read from sample 0. Their
  // scaled samples add up, and the tolerance of 2 allows for rounding in each.
  const auto both = mixed(16);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(both[2 * i], engine.samples[static_cast<std::size_t>(i)] * 0.5f + music.samples[static_cast<std::size_t>(i)], 2)
        << "sample " << i;
  // One loop is silenced by its switch and the other by a zero volume; neither is stopped, so the
  // gains alone must give silence.
  mix.music = false;
  mix.engine = 0;
  audio.setPlayerMix(mix);
  audio.update();
  EXPECT_EQ(mixed(16), std::vector<int16_t>(32, 0)) << "music off and the engine at 0";
  audio.stopLoop(e);
  audio.stopLoop(m);
}

}  // namespace
