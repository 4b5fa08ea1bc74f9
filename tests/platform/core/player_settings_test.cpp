// The player's settings file: kept as the player changes a setting, read back at the next
// start; a bad file told in one line naming it, the defaults used and the file left alone
// until the player changes something (then it is kept aside as .bad); key bindings swap.
#include "platform/core/player_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/input_state.h"
#include "platform/input/key_bindings.h"
#include "support/temp_dir.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(PlayerSettingsTest, AChangeIsSavedAtOnceAndReadAtTheNextStartInAFolderMadeForIt) {
  mdtest::TempDir dir;
  const std::string path = dir.path().string() + "/melondrive/settings.json";
  {
    md::PlayerSettings s(path);
    EXPECT_EQ(s.notice(), "");
    EXPECT_EQ(s.get("audio.master"), "1");
    int heard = 0;
    s.addListener([&](const std::string& name) { heard += name == "audio.master"; });
    s.step("audio.master", -1);
    s.step("audio.master", -1);
    EXPECT_EQ(heard, 2);
    s.step("audio.music", +1);  // a flag flips either way
    s.step("audio.ambience", -1);
    for (int i = 0; i < 5; ++i) s.step("render.msaa", +1);  // from auto through 0, 2 and 4 to 8, where it stays
    EXPECT_EQ(s.get("render.msaa"), "8");
  }
  md::PlayerSettings again(path);
  EXPECT_EQ(again.notice(), "");
  EXPECT_FLOAT_EQ(again.number("audio.master"), 0.8f);
  EXPECT_FALSE(again.flag("audio.music"));
  EXPECT_FALSE(again.flag("audio.ambience"));
  EXPECT_EQ(again.get("render.msaa"), "8");
  EXPECT_EQ(again.get("camera.invertDrag"), "false");  // never set: the default
}

TEST(PlayerSettingsTest, ABadFileIsToldInOneLineAndLeftAsItIsWithTheDefaultsInForce) {
  struct Case {
    const char* text;
    const char* told;
  };
  const Case cases[] = {
      {"{\"audio\": {\"master\": \"loud\"}}", "setting 'audio.master' must be one of 0, 0.1"},
      {"{\"audio\": {\"master\": 0.5}}", "setting 'audio.master' must be a string"},
      {"{\"audio\": {\"volume\": \"1\"}}", "unknown setting 'audio.volume'"},
      {"{\"keys\": {\"throttle\": \"C\"}}", "settings 'keys.throttle' and 'keys.camera' both bind C"},
      {"{\"keys\": {\"pause\": \"Enter\"}}", "setting 'keys.pause' must be a key name"},
      {"{\"audio\": ", "settings.json"},
      {"{\"audio\": {\"bad\\nname\": \"1\"}}", "unknown setting 'audio.bad\\nname'"},
  };
  for (const Case& c : cases) {
    mdtest::TempDir dir;
    const std::string path = dir.path().string() + "/settings.json";
    std::ofstream(path) << c.text;
    md::PlayerSettings s(path);
    EXPECT_NE(s.notice().find(c.told), std::string::npos) << c.text << " told: " << s.notice();
    EXPECT_NE(s.notice().find(path), std::string::npos) << s.notice();
    EXPECT_NE(s.notice().find("the default settings apply"), std::string::npos);
    EXPECT_EQ(s.notice().find('\n'), std::string::npos);
    EXPECT_EQ(s.get("audio.master"), "1");
    EXPECT_EQ(s.get("keys.throttle"), "W");
    EXPECT_EQ(slurp(path), c.text);
    // The player's own change is saved; the bad file is kept beside it.
    s.step("audio.master", -1);
    EXPECT_EQ(slurp(path + ".bad"), c.text);
    EXPECT_EQ(md::PlayerSettings(path).get("audio.master"), "0.9");
  }
}

TEST(PlayerSettingsTest, AKeyTakenByAnotherActionSwapsAndTheBindingsFollow) {
  md::PlayerSettings s;
  s.set("keys.throttle", "C");
  EXPECT_EQ(s.get("keys.throttle"), "C");
  EXPECT_EQ(s.get("keys.camera"), "W");
  EXPECT_THROW(s.set("keys.brake", "Up"), std::invalid_argument);
  EXPECT_THROW(s.set("audio.master", "0.55"), std::invalid_argument);

  md::InputState in;
  in.setBindings(md::keyBindings(&s));
  in.keyDown("C");
  in.beginFrame();
  EXPECT_TRUE(in.held("W"));   // C now drives
  EXPECT_FALSE(in.held("C"));  // and no longer changes the camera
  in.keyUp("C");
  in.keyDown("W");
  in.keyDown("PadY");
  in.beginFrame();
  EXPECT_TRUE(in.pressed("C"));
  EXPECT_FALSE(in.held("W"));
  in.keyUp("W");
  in.beginFrame();
  EXPECT_FALSE(in.released("C")) << "the pad's Y still holds the camera control";
}

}  // namespace
