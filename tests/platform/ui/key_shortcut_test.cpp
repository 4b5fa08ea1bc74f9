// A key shortcut presses its object's Button the frame the key goes down, once per press,
// and not when the button cannot be pressed.
#include "platform/ui/key_shortcut.h"

#include <gtest/gtest.h>

#include "platform/core/input_state.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

TEST(KeyShortcutTest, TheKeyGoingDownPressesTheButtonOnce) {
  mdtest::TestWorld tw;
  md::World& w = tw.make();
  md::SceneObject& control = w.createObject("ChangeCameraButton");
  md::SceneObject& shown = w.createObject("Shown");
  shown.setActive(false);
  auto& button = control.add<md::Button>();
  button.actions.push_back(md::Button::Show{md::ObjectRef(&shown), true});
  control.add<md::KeyShortcut>().key = "C";
  w.frame(1.0f / 60);
  EXPECT_FALSE(shown.activeSelf());
  w.input().keyDown("C");
  w.frame(1.0f / 60);
  EXPECT_TRUE(shown.activeSelf());
  shown.setActive(false);
  w.frame(1.0f / 60);  // still held: no second press
  EXPECT_FALSE(shown.activeSelf());
  w.input().keyUp("C");
  button.pressable = false;
  w.input().keyDown("C");
  w.frame(1.0f / 60);
  EXPECT_FALSE(shown.activeSelf());
}

// A pause control and a resume control on the same key, as the driving scenes have them:
// each press of the key does one of the two, never both.
TEST(KeyShortcutTest, TwoControlsOnOneKeyTakeOnePressBetweenThem) {
  mdtest::TestWorld tw;
  md::World& w = tw.make();
  md::SceneObject& pause = w.createObject("PauseButton");
  md::SceneObject& panel = w.createObject("PausePanel");
  md::SceneObject& resume = w.createObject("ResumeButton", &panel);
  pause.add<md::Button>().actions = {md::Button::Show{md::ObjectRef(&panel), true},
                                     md::Button::Show{md::ObjectRef(&pause), false}};
  resume.add<md::Button>().actions = {md::Button::Show{md::ObjectRef(&panel), false},
                                      md::Button::Show{md::ObjectRef(&pause), true}};
  pause.add<md::KeyShortcut>().key = "Escape";
  resume.add<md::KeyShortcut>().key = "Escape";
  panel.setActive(false);
  w.frame(1.0f / 60);
  for (int press = 1; press <= 4; ++press) {
    SCOPED_TRACE(press);
    w.input().keyDown("Escape");
    w.frame(1.0f / 60);
    w.input().keyUp("Escape");
    w.frame(1.0f / 60);
    const bool paused = press % 2 == 1;
    EXPECT_EQ(panel.activeSelf(), paused);
    EXPECT_EQ(pause.activeSelf(), !paused);
  }
}

}  // namespace
