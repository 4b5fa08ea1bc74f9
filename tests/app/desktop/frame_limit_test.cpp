// Without vsync the desktop loop keeps to the frames a second its settings allow, and a
// measurement can lift the limit; a value of another form stops the program naming it.
#include "app/desktop/frame_limit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

md::Settings with(const char* value) {
  md::Settings s;
  s.set("display.maxFrameRate", value);
  return s;
}

TEST(FrameLimit, ReadsTheSettingShippedValueOrNone) {
  EXPECT_EQ(app::frameLimitSetting(md::Settings()), app::kShippedFrameLimit);
  EXPECT_EQ(app::frameLimitSetting(with("60")), 60);
  EXPECT_EQ(app::frameLimitSetting(with("30")), 30);
  EXPECT_EQ(app::frameLimitSetting(with("1000")), 1000);
  EXPECT_EQ(app::frameLimitSetting(with("none")), 0);
}

TEST(FrameLimit, RefusesOtherFormsNamingTheSetting) {
  for (const char* bad : {"", "29", "1001", "60.5", "fast", "-1", " 60", "60 ", "0", "99999999999"}) {
    try {
      app::frameLimitSetting(with(bad));
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("setting 'display.maxFrameRate'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(std::string("got \"") + bad + "\""), std::string::npos) << e.what();
    }
  }
}

TEST(FrameLimit, WaitsOutTheRestOfTheFrameOnlyUnderALimit) {
  EXPECT_NEAR(app::frameWait(100, 0.004), 0.006, 1e-12);
  EXPECT_EQ(app::frameWait(100, 0.02), 0);
  EXPECT_EQ(app::frameWait(0, 0.0001), 0);
}

}  // namespace
