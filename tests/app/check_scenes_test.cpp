// melondrive check-scenes on sound and broken build lists.
#include "app/check_scenes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(CheckScenes, ListsEverySoundScene) {
  std::ostringstream out, err;
  EXPECT_EQ(app::checkScenes(MD_TEST_DIR "/fixtures/runner/scenes", out, err), 0);
  EXPECT_EQ(out.str(), "ok: menu.json\nok: second.json\n");
  EXPECT_EQ(err.str(), "");
}

TEST(CheckScenes, StopsAtTheFirstFaultNamingTheFile) {
  std::ostringstream out, err;
  EXPECT_NE(app::checkScenes(MD_TEST_DIR "/fixtures/runner/broken", out, err), 0);
  EXPECT_EQ(out.str(), "ok: good.json\n");
  EXPECT_NE(err.str().find("bad.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("NoSuchType"), std::string::npos) << err.str();
}

TEST(CheckScenes, AMissingBuildListIsAFault) {
  std::ostringstream out, err;
  EXPECT_NE(app::checkScenes(MD_TEST_DIR "/fixtures/runner/nothing-here", out, err), 0);
  EXPECT_NE(err.str().find("nothing-here"), std::string::npos) << err.str();
}

}  // namespace
