// The renderer's settings: each accepted value sets its option, a setting left out keeps the
// option, and a value of the wrong form is refused with the setting and the value named.
#include "platform/render/render_settings.h"

#include <gtest/gtest.h>

namespace {

// Feeds named text values to the functions that read render settings and checks the renderer
// options they fill in. A read changes only the options whose settings are present, so settings
// can be layered: the shipped ones are read into the options first and the player's over them. A
// value of the wrong form throws an error that names the setting.
TEST(RenderSettings, EachValueSetsItsOptionAndOthersAreRefusedByName) {
  struct Case {
    const char* name;
    const char* value;
    int shadows, msaa;  // -1: refused
  };
  // The two numbers are the options expected after the read. The one a case does not set shows its
  // default: 3 for shadows, 0 for samples.
  const Case cases[] = {
      {"render.shadows", "off", 0, 0},   {"render.shadows", "low", 1, 0},  {"render.shadows", "medium", 2, 0},
      {"render.shadows", "high", 3, 0},  {"render.msaa", "0", 3, 0},       {"render.msaa", "2", 3, 2},
      {"render.msaa", "4", 3, 4},        {"render.msaa", "8", 3, 8},       {"render.msaa", "auto", 3, md::RendererOptions::kAutoSamples},       {"render.shadows", "High", -1, 0},
      {"render.shadows", "", -1, 0},     {"render.msaa", "3", -1, 0},      {"render.msaa", "4x", -1, 0},
      {"render.msaa", "-4", -1, 0},      {"render.msaa", "16", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    md::Settings s;
    s.set(c.name, c.value);
    // New options for each case, so nothing set by an earlier one can show in the other column.
    md::RendererOptions o;
    // Shadows alone marks a refusal, for the msaa cases too; the second number is then not looked
    // at.
    if (c.shadows < 0) {
      try {
        md::readRenderSettings(s, o);
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("'") + c.name + "'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.value + "\""), std::string::npos) << e.what();
      }
      continue;
    }
    md::readRenderSettings(s, o);
    EXPECT_EQ(o.shadowQuality, c.shadows);
    EXPECT_EQ(o.msaaSamples, c.msaa);
  }
  // Each effect: on or off, nothing else.
  for (const char* effect : {"headlights", "skidmarks", "dust"}) {
    const std::string name = std::string("render.effects.") + effect;
    // Returns a reference into the options it is given, so one loop can check three different
    // fields. Any name that is not headlights or skidmarks selects dust, so a new effect needs its
    // own branch.
    auto flag = [&](md::RendererOptions& o) -> bool& {
      return name == "render.effects.headlights" ? o.headlights : name == "render.effects.skidmarks" ? o.skidMarks : o.dust;
    };
    // Both values are tried, as one of them equals the default and would pass even if the setting
    // were ignored.
    for (const auto& [value, on] : {std::pair{"on", true}, std::pair{"off", false}}) {
      md::Settings s;
      s.set(name, value);
      md::RendererOptions o;
      md::readRenderSettings(s, o);
      EXPECT_EQ(flag(o), on) << name << "=" << value;
    }
    md::Settings bad;
    bad.set(name, "yes");
    md::RendererOptions unchanged;
    try {
      md::readRenderSettings(bad, unchanged);
      ADD_FAILURE() << name << "=yes accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  // Left out: the options stay as they were.
  md::RendererOptions o;
  // Neither value is the default, so a read that reset the options would be noticed.
  o.shadowQuality = 1;
  o.msaaSamples = 2;
  md::readRenderSettings(md::Settings(), o);
  EXPECT_EQ(o.shadowQuality, 1);
  EXPECT_EQ(o.msaaSamples, 2);
}

TEST(RenderSettings, ThePlayersChoicesWinOverTheShippedOnesAndWhatThePlayerLeftAloneStays) {
  md::RendererOptions shipped;
  md::Settings file;
  file.set("render.shadows", "medium");
  file.set("render.msaa", "auto");
  md::readRenderSettings(file, shipped);

  md::PlayerSettings untouched;
  // A copy, so the shipped options stay as they are for the second half.
  md::RendererOptions o = shipped;
  md::readPlayerRenderSettings(untouched, o);
  EXPECT_EQ(o.shadowQuality, 2);
  EXPECT_EQ(o.msaaSamples, md::RendererOptions::kAutoSamples);

  md::PlayerSettings player;
  player.set("render.shadows", "off");
  player.set("render.msaa", "8");
  // Starts again from the shipped options, in the order the layers need: the player's choices are
  // read last and win.
  o = shipped;
  md::readPlayerRenderSettings(player, o);
  EXPECT_EQ(o.shadowQuality, 0);
  EXPECT_EQ(o.msaaSamples, 8);
  EXPECT_TRUE(o.headlights) << "effects are the shipped settings' alone";
}

}  // namespace
