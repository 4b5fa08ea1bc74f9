// The menu controls that open scenes, and the pause.
#include <gtest/gtest.h>

#include <string>

#include "game/progress/open_level.h"
#include "game/progress/pause_code.h"
#include "progress_test_support.h"
#include "support/call_op.h"
#include "support/test_world.h"

namespace {

using progresstest::CodeScenes;

using mdtest::callOp;

// Drives the menu and pause components through their named operations in a world whose scenes are
// built by code. The fixture registers the game types, makes the world and gives it a list of five
// scenes, empty unless a test fills them. Scene changes requested by a menu operation take effect
// at the end of a frame, so the tests look once straight after the call and again after running
// one. Time scale belongs to the world and not to a scene, which is why a pause can leak from one
// scene into the next.
class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes();
    // The world must exist before it can be given a scene list, and the types must be registered
    // before tests add components.
    tw.make().setSceneSource(&scenes);
  }
  md::World& w() { return *tw.world; }

  mdtest::TestWorld tw;
  CodeScenes scenes{5};
};

TEST_F(SceneFlowTest, EachControlOpensItsSceneAndOnlyTheDrivingScenesShowTheLoadingScreen) {
  struct Case {
    const char* op;
    int scene;
    bool loadingShown;
  };
  const Case cases[] = {{"BackMainMenu", 0, false},
                        {"LoadCarSelectionMenu", 1, false},
                        {"LoadLevelSelectionMenu", 2, false},
                        {"LoadPoliceChaseLevel", 3, true},
                        {"LoadFreeModeLevel", 4, true}};
  // Each pass needs a new menu and panel because the scene change at its end takes the old ones
  // away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    md::SceneObject& loading = w().createObject("Loading");
    loading.setActive(false);
    auto& menu = w().createObject("Menu").add<game::OpenLevel>();
    menu.LoadingScreen = &loading;
    const int before = w().sceneIndex();
    callOp(menu, c.op);
    // The panel is up in the same step; the scene itself changes at the end of the frame.
    EXPECT_EQ(loading.activeSelf(), c.loadingShown);
    EXPECT_EQ(w().sceneIndex(), before);
    tw.frames(1);
    EXPECT_EQ(w().sceneIndex(), c.scene);
    // The scenes here are empty, so a missing menu shows that the old scene was really torn down
    // and not just that the index changed.
    EXPECT_EQ(w().find("Menu"), nullptr);
  }
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SceneFlowTest, BackMainMenuRemovesTheCarFoundAtCreation) {
  md::SceneObject& car = w().createObject("Car3");
  car.setTag("Player");
  w().keepAcrossScenes(car);  // only the removal, not the scene change, can take it away
  auto& menu = w().createObject("Menu").add<game::OpenLevel>();
  // No frame has run yet, so the car was looked up while the component was being created.
  EXPECT_EQ(menu.Car.get(), &car);

  callOp(menu, "BackMainMenu");
  // The removal is requested within the call itself; the object is gone once the next frame has
  // run.
  EXPECT_TRUE(car.removalRequested());
  tw.frames(1);
  EXPECT_EQ(w().sceneIndex(), 0);
  EXPECT_EQ(w().findWithTag("Player"), nullptr);
}

TEST_F(SceneFlowTest, BackMainMenuRemovesNothingWhenNoCarExistedAtCreation) {
  auto& menu = w().createObject("Menu").add<game::OpenLevel>();
  EXPECT_FALSE(menu.Car);
  // Tagged like a car but created after the menu, so the menu's reference stays empty and the
  // operation must not search again.
  md::SceneObject& late = w().createObject("LateCar");
  late.setTag("Player");
  w().keepAcrossScenes(late);

  callOp(menu, "BackMainMenu");
  EXPECT_FALSE(late.removalRequested());
  tw.frames(1);
  EXPECT_EQ(w().sceneIndex(), 0);
  EXPECT_EQ(w().findWithTag("Player"), &late);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SceneFlowTest, BackMainMenuAfterTheCarWasRemovedOpensTheMenuQuietly) {
  md::SceneObject& car = w().createObject("Car1");
  car.setTag("Player");
  auto& menu = w().createObject("Menu").add<game::OpenLevel>();
  w().remove(car);
  // Running a frame completes the removal, so the menu is left holding a reference to an object
  // that no longer exists when the operation is called.
  tw.frames(1);
  callOp(menu, "BackMainMenu");
  tw.frames(1);
  EXPECT_EQ(w().sceneIndex(), 0);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SceneFlowTest, PauseStopsGameTimeAndResumeRestartsIt) {
  w().setTimeScale(0);  // left over from an earlier scene
  auto& pause = w().createObject("Pause").add<game::PauseCode>();
  tw.frames(1);
  EXPECT_EQ(w().time().timeScale, 1.0f) << "a starting pause control runs time again";

  callOp(pause, "Paused");
  EXPECT_EQ(w().time().timeScale, 0.0f);
  // Game time is compared exactly, since at scale 0 ten frames must add nothing at all.
  const double frozen = w().time().gameTime;
  tw.frames(10);
  EXPECT_EQ(w().time().gameTime, frozen);

  callOp(pause, "Resume");
  EXPECT_EQ(w().time().timeScale, 1.0f);
  tw.frames(1);
  EXPECT_GT(w().time().gameTime, frozen);
}

TEST_F(SceneFlowTest, PauseOutlivesSceneChangeUntilAPauseCodeStarts) {
  scenes.set(3, [](md::World::Batch& b) {
    md::SceneObject& hud = b.create("Hud");
    hud.add<game::PauseCode>();
    hud.add<game::OpenLevel>();
  });
  scenes.set(4, [](md::World::Batch& b) { b.create("Hud").add<game::PauseCode>(); });
  w().openScene(3);
  // The pause control's start sets the scale to 1, so it has to run before the pause below or it
  // would undo it.
  tw.frames(1);
  md::SceneObject& hud = *w().find("Hud");
  callOp(*hud.get<game::PauseCode>(), "Paused");
  callOp(*hud.get<game::OpenLevel>(), "BackMainMenu");
  tw.frames(1);
  ASSERT_EQ(w().sceneIndex(), 0);

  // The main menu here has no pause control: time stays stopped.
  const double frozen = w().time().gameTime;
  tw.frames(5);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  EXPECT_EQ(w().time().gameTime, frozen);

  w().openScene(4);
  EXPECT_EQ(w().time().timeScale, 0.0f) << "reset before the first frame, not at creation";
  tw.frames(1);
  EXPECT_EQ(w().time().timeScale, 1.0f);
  // The previous frame is the one in which the scale was reset; this one runs wholly at scale 1,
  // so game time must move.
  tw.frames(1);
  EXPECT_GT(w().time().gameTime, frozen);
}

}  // namespace
