// A key shortcut presses its object's Button the frame the key goes down, once per press,
// and not when the button cannot be pressed.
#include "platform/ui/key_shortcut.h"

#include <gtest/gtest.h>

#include "platform/input/input_state.h"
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

}  // namespace
