// The rear-view mirror switch and the turntable.
#include <gtest/gtest.h>

#include "game/camera/mirror_activate.h"
#include "game/camera/rotate.h"
#include "support/test_world.h"

namespace {

// Both tagged objects are shown from the start, because the switch looks for shown objects by tag
// when it starts. The mirror itself is left for each test to make, so a test can first hide one of
// them.
class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = &tw.withGameTypes().make();
    back = &w->createObject("BackCamera");
    back->setTag("BackCamera");
    frame = &w->createObject("MirrorFrame");
    frame->setTag("UIMirror");
  }
  // The look-up has not run when this returns. It runs in the next frame, so anything arranged
  // before that frame still counts.
  game::MirrorActivate& makeMirror() { return w->createObject("Mirror").add<game::MirrorActivate>(); }

  mdtest::TestWorld tw;
  md::World* w = nullptr;
  md::SceneObject* back = nullptr;
  md::SceneObject* frame = nullptr;
};

TEST_F(MirrorTest, BothHideBeforeTheFirstFrameAndShowAndHideTogether) {
  game::MirrorActivate& mirror = makeMirror();
  EXPECT_TRUE(back->activeInHierarchy());  // nothing before the first frame
  w->frame(1.0f / 60);
  EXPECT_FALSE(back->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  mirror.SetCam2();  // right after the start: changes nothing
  EXPECT_FALSE(back->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  mirror.SetCam1();
  mirror.SetCam1();  // twice: still both shown
  EXPECT_TRUE(back->activeSelf());
  EXPECT_TRUE(frame->activeSelf());
  mirror.SetCam2();
  EXPECT_FALSE(back->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(MirrorTest, AMissingOrHiddenObjectIsLoggedByTagAndTheOtherStillSwitches) {
  frame->setActive(false);  // hidden at the start: the look-up cannot find it
  game::MirrorActivate& mirror = makeMirror();
  w->frame(1.0f / 60);
  EXPECT_EQ(tw.log.count("MirrorActivate on 'Mirror' failed in onStart: no shown object tagged \"UIMirror\" when "
                         "the scene started"),
            1u);
  // The missing object stays null after the start. SetCam1 below then switches only the other one
  // and logs no second error.
  EXPECT_EQ(mirror.uiMirror(), nullptr);
  EXPECT_FALSE(back->activeSelf());
  mirror.SetCam1();
  EXPECT_TRUE(back->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  EXPECT_EQ(tw.errors(), 1u);

  back->setActive(false);
  // By now both tagged objects are hidden, so the second mirror misses both and reports them in
  // one message.
  w->createObject("Mirror2").add<game::MirrorActivate>();
  w->frame(1.0f / 60);
  EXPECT_EQ(tw.log.count("MirrorActivate on 'Mirror2' failed in onStart: no shown object tagged \"BackCamera\" and "
                         "\"UIMirror\" when the scene started"),
            1u);
}

class TurntableTest : public ::testing::Test {
 protected:
  void SetUp() override { w = &tw.withGameTypes().make(); }
  mdtest::TestWorld tw;
  md::World* w = nullptr;
};

// The turn goes by frames and not by time: speed 0.02 gives 3.6 degrees a frame, so 25 frames give
// 90 at any frame time or time scale.
TEST_F(TurntableTest, TurnsAFixedAnglePerFrameAboutItsOwnUpAxisPausedOrNot) {
  struct Case {
    const char* name;
    float speed;
    int frames;
    float timeScale;
    float dt;
    float yaw;  // expected turn about the object's own up axis, degrees
  };
  const Case cases[] = {
      {"default: 3.6 degrees a frame", 0.02f, 10, 1, 1.0f / 60, 36},
      {"a full turn in 100 frames at 60 fps", 0.02f, 100, 1, 1.0f / 60, 0},
      {"the same 100 frames at 30 fps", 0.02f, 100, 1, 1.0f / 30, 0},
      {"half a turn in 50", 0.02f, 50, 1, 1.0f / 60, 180},
      {"negative turns the other way", -0.02f, 25, 1, 1.0f / 60, -90},
      {"zero stands still", 0, 40, 1, 1.0f / 60, 0},
      {"paused: still turning", 0.02f, 25, 0, 1.0f / 60, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no earlier stand or car keeps turning in it.
    w = &tw.make();
    md::SceneObject& stand = w->createObject("Stand");
    md::SceneObject& car = w->createObject("DisplayCar", &stand);
    stand.setRotation(md::euler(0, 0, 20));  // tilted stand: the turn is about the car's own axis
    const md::Quat start = md::euler(10, 30, 0);
    car.setLocalRotation(start);
    car.add<game::Rotate>().rotatespeed = c.speed;
    w->setTimeScale(c.timeScale);
    tw.frames(c.frames, c.dt);
    // Multiplying on the right turns about the car's own up axis after its starting pose.
    // Comparing rotations makes 360 degrees equal to 0, and the small tolerance takes up the
    // rounding of up to 100 steps.
    EXPECT_LT(md::angleBetween(car.localRotation(), start * md::axisAngle(c.yaw, md::kUp)), 0.05) << c.name;
  }
}

}  // namespace
