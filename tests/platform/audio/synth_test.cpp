// The game's sounds are made by our own code: every named clip exists, is the same every
// time, stays within range with headroom, and the loops join end to start without a click.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Synth, EveryClipIsMadeTheSameEachTimeWithHeadroom) {
  ASSERT_EQ(md::clipNames().size(), 10u);
  for (const std::string& name : md::clipNames()) {
    SCOPED_TRACE(name);
    const md::SynthClip a = md::synthesize(name), b = md::synthesize(name);
    EXPECT_EQ(a.samples, b.samples);
    ASSERT_GT(a.samples.size(), static_cast<std::size_t>(md::kSampleRate / 50));
    EXPECT_LT(a.samples.size(), static_cast<std::size_t>(md::kSampleRate * (name == "music" ? 10 : 3)));
    int peak = 0;
    for (int16_t s : a.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 20000) << "audible";
    EXPECT_LT(peak, 30000) << "never clipped";
  }
  EXPECT_THROW(md::synthesize("horn"), std::invalid_argument);
  EXPECT_TRUE(md::isClipName("siren"));
  EXPECT_FALSE(md::isClipName("Siren"));
}

TEST(Synth, LoopsJoinWithoutAJumpAndOneShotsEndInSilence) {
  for (const std::string& name : md::clipNames()) {
    SCOPED_TRACE(name);
    const md::SynthClip c = md::synthesize(name);
    const int first = c.samples.front(), last = c.samples.back();
    if (c.loops) {
      // The step from the last sample to the first is no bigger than steps inside the clip.
      int largest = 0;
      for (std::size_t i = 1; i < c.samples.size(); ++i)
        largest = std::max(largest, std::abs(c.samples[i] - c.samples[i - 1]));
      EXPECT_LE(std::abs(first - last), largest);
    } else {
      EXPECT_LT(std::abs(last), 400) << "ends faded out";
    }
  }
  EXPECT_TRUE(md::synthesize("engine").loops);
  EXPECT_TRUE(md::synthesize("siren").loops);
  EXPECT_TRUE(md::synthesize("wind").loops);
  EXPECT_TRUE(md::synthesize("birds").loops);
  EXPECT_FALSE(md::synthesize("coin").loops);
}

}  // namespace
