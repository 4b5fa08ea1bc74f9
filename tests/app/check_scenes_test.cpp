// melondrive check-scenes on sound and broken build lists.
#include "app/check_scenes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.h"

namespace {

// Both streams are compared whole, so the order of the ok lines matters as well as their number,
// and a sound list must leave err empty.
TEST(CheckScenes, ListsEverySoundScene) {
  std::ostringstream out, err;
  EXPECT_EQ(app::checkScenes(MD_TEST_DIR "/fixtures/runner/scenes", out, err), 0);
  EXPECT_EQ(out.str(), "ok: menu.json\nok: second.json\nok: motion.json\n");
  EXPECT_EQ(err.str(), "");
}

// good.json still gets its ok line although the run fails, so scenes that passed before the fault
// stay reported. The exact match on out also rules out an ok line for anything after it.
TEST(CheckScenes, StopsAtTheFirstFaultNamingTheFile) {
  std::ostringstream out, err;
  EXPECT_NE(app::checkScenes(MD_TEST_DIR "/fixtures/runner/broken", out, err), 0);
  EXPECT_EQ(out.str(), "ok: good.json\n");
  EXPECT_NE(err.str().find("bad.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("NoSuchType"), std::string::npos) << err.str();
}

TEST(CheckScenes, ChecksTheInstancesOfSharedParts) {
  // The second scene changes a component its shared part does not have.
  mdtest::TempDir dir;
  dir.write("build.json", R"({"scenes": ["a.json", "b.json"]})");
  dir.write("parts.json", R"({"templates": [{"name": "Hud", "children": [{"name": "CashText", "components": [{"type": "Text"}]}]}]})");
  dir.write("a.json", R"({"include": ["parts.json"], "objects": [
      {"instance": "Hud", "children": [{"name": "CashText", "components": [{"type": "Text", "text": "0 $"}]}]}]})");
  // Both scenes include the same template. a.json overrides the Text that CashText has, while
  // b.json names a Money component that the template lacks, so only b.json is at fault.
  dir.write("b.json", R"({"include": ["parts.json"], "objects": [
      {"instance": "Hud", "children": [{"name": "CashText", "components": [{"type": "Money", "Cash": 5}]}]}]})");
  std::ostringstream out, err;
  EXPECT_NE(app::checkScenes(dir.path().string(), out, err), 0);
  EXPECT_EQ(out.str(), "ok: a.json\n");
  // The message names the scene that makes the bad override, not parts.json where the template is
  // defined.
  EXPECT_EQ(err.str(), (dir.path() / "b.json").string() +
                           ": object 'Hud/CashText', component 'Money': no such component to override in template 'Hud'\n");
}

TEST(CheckScenes, AMissingBuildListIsAFault) {
  std::ostringstream out, err;
  EXPECT_NE(app::checkScenes(MD_TEST_DIR "/fixtures/runner/nothing-here", out, err), 0);
  EXPECT_NE(err.str().find("nothing-here"), std::string::npos) << err.str();
}

}  // namespace
