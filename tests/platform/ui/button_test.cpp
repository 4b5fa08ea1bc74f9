// A press runs the button's actions in order, and does nothing on a hidden, switched-off
// or not pressable button.
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.make();
    button = &tw.world->createObject("Ok").add<md::Button>();
    panel = &tw.world->createObject("Panel");
    button->actions.push_back(md::Button::Show{md::ObjectRef(panel), false});
  }
  mdtest::TestWorld tw;
  md::Button* button = nullptr;
  md::SceneObject* panel = nullptr;
};

TEST_F(ButtonTest, APressRunsTheActions) {
  EXPECT_TRUE(button->press());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ButtonTest, APressOnAButtonThatCannotBePressedDoesNothing) {
  struct Case {
    const char* name;
    void (*prepare)(md::Button&);
  };
  const Case cases[] = {
      {"hidden", [](md::Button& b) { b.object().setActive(false); }},
      {"switched off", [](md::Button& b) { b.setEnabled(false); }},
      {"not pressable", [](md::Button& b) { b.pressable = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button->object().setActive(true);
    button->setEnabled(true);
    button->pressable = true;
    panel->setActive(true);
    c.prepare(*button);
    EXPECT_FALSE(button->press());
    EXPECT_TRUE(panel->activeSelf());
  }
}

TEST_F(ButtonTest, AFaultInOneActionIsLoggedAndTheRestStillRun) {
  md::SceneObject& gone = tw.world->createObject("Gone");
  button->actions.insert(button->actions.begin(), md::Button::Show{md::ObjectRef(&gone), true});
  tw.world->remove(gone);
  tw.frames(1);
  EXPECT_TRUE(button->press());
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_FALSE(panel->activeSelf());
}

// Four empty scenes, to see when an open action takes effect.
struct EmptyScenes : md::SceneSource {
  void build(md::World&, int, md::World::Batch&) override {}
  int count() const override { return 4; }
};

TEST_F(ButtonTest, AnOpenActionAsksForTheSceneAtFrameEnd) {
  EmptyScenes scenes;
  tw.world->setSceneSource(&scenes);
  button->actions = {md::Button::Open{3}};
  button->press();
  EXPECT_EQ(tw.world->sceneIndex(), -1);
  tw.frames(1);
  EXPECT_EQ(tw.world->sceneIndex(), 3);
  tw.world->setSceneSource(nullptr);
}

TEST_F(ButtonTest, ACycleOfPressesIsCutAtTheFirstRepeat) {
  // Scene data can wire buttons that press each other; a press never re-enters itself.
  md::Button& other = tw.world->createObject("Other").add<md::Button>();
  const md::TypeInfo* type = tw.registry.find("Button");
  const md::Operation* pressOp = type->operation("Press");
  button->actions.insert(button->actions.begin(), md::Button::Call{md::ObjectRef(&other.object()), type, pressOp});
  other.actions.push_back(md::Button::Call{md::ObjectRef(&button->object()), type, pressOp});
  tw.frames(1);
  EXPECT_TRUE(button->press());
  ASSERT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.lines().back().text, "Button on 'Ok' failed in Press: pressed again by its own actions");
  EXPECT_FALSE(panel->activeSelf());  // the rest of the first press still ran
  // The cut leaves both buttons as they were.
  panel->setActive(true);
  EXPECT_TRUE(other.press());
  EXPECT_EQ(tw.errors(), 2u);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
