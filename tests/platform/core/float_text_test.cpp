// Floats as text: replays and messages are written on one machine and read on another (the
// browser build among them), so every float reads back bit for bit, in the fewest digits,
// and only plain decimals are read.
#include "platform/core/float_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(FloatText, WrittenShortestAndReadBackExactly) {
  const std::pair<float, const char*> shown[] = {
      {640, "640"}, {640.5f, "640.5"}, {0.016666668f, "0.016666668"}, {0.1f, "0.1"},
      {-3, "-3"},   {0, "0"},          {99999.99f, "99999.99"},        {1e-7f, "1e-07"},
  };
  for (const auto& [v, text] : shown) EXPECT_EQ(md::floatText(v), text);
  for (float v : {0.016666668f, 1.0f / 3, 123.456f, 1e-30f, 3.4e38f, 7e-45f, -0.0001f, 12345678.f}) {
    float back = 0;
    ASSERT_TRUE(md::readFloat(md::floatText(v), back)) << md::floatText(v);
    EXPECT_EQ(back, v) << md::floatText(v);
  }
  float out = 0;
  for (const char* bad : {"", " 1", "+1", "0x10", "inf", "nan", "1e99", "1.5s", "1,5"})
    EXPECT_FALSE(md::readFloat(bad, out)) << bad;
}

}  // namespace
