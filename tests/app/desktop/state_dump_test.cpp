// The state dump tells, one fact a line, what a test or a bug report needs: the scene, the
// pause, the player's place, where each shown button is and what each text says.
#include "app/desktop/state_dump.h"

#include <gtest/gtest.h>

#include "platform/input/pointer_router.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

TEST(StateDump, TellsTheScenePausePlayerButtonsAndTexts) {
  mdtest::TestWorld tw;
  tw.make();
  md::SceneObject& player = tw.world->createObject("Car");
  player.setTag("Player");
  player.setPosition({1.5f, 0.25f, -3});
  md::SceneObject& button = tw.world->createObject("Go");
  auto& r = button.add<md::UIRect>();
  r.anchor = r.pivot = {0, 0};
  r.size = {200, 100};
  button.add<md::Panel>();
  button.add<md::Button>().pressable = false;
  md::SceneObject& label = tw.world->createObject("Label", &button);
  label.add<md::Text>().text = "say \"go\"\nnow";
  tw.frames(1);
  tw.world->setTimeScale(0);
  md::PointerRouter router(*tw.world);
  router.setScreenSize({1280, 720});
  EXPECT_EQ(app::stateDump(*tw.world, router),
            "scene -1\nframe 1\ntimescale 0\npaused yes\nvolume 1\nplayer 1.5 0.25 -3\n"
            "button Go 100 50 not-pressable\ntext Go/Label \"say \\\"go\\\"\\nnow\"\n");
  mdtest::TempDir dir;
  const std::string file = (dir.path() / "state.txt").string();
  ASSERT_TRUE(app::writeStateDump(file, *tw.world, router));
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  EXPECT_FALSE(app::writeStateDump((dir.path() / "no/such/folder/state.txt").string(), *tw.world, router));
}

}  // namespace
