// The chase intro: camera rig and UI hidden for 2.8 s of game time while the intro camera
// shows, the police car released 1 s later and the intro's object removed; the clock stops
// while paused; with every police car hidden the intro still runs to its end.
#include "game/police/polic_chase_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/police/random_police_spawner.h"
#include "police_test_support.h"

namespace {

using policetest::ChaseWorld;
using policetest::driving;
using policetest::framesFor;
using policetest::kFrame;

// Tests call build, then firstFrame, then until with rising times. The times count from startedAt,
// which firstFrame sets. While the time scale is 0 game time stands still and until would never
// return, so a paused stretch is run as a fixed number of frames instead.
class PolicChaseAnimationTest : public ::testing::Test {
 protected:
  // The cast, the intro object last; `cars` police cars, the first `hiddenCars` of them hidden.
  void build(int cars = 2, int hiddenCars = 0) {
    md::World::Batch b(cw.w());
    cam = &ChaseWorld::camera(b);
    wallet = &ChaseWorld::canvas(b);
    for (int i = 0; i < cars; ++i) {
      md::SceneObject& car = ChaseWorld::policeCar(b, "Police" + std::to_string(i + 1));
      // With cars 3 and hiddenCars 1, index 0 is hidden and indexes 1 and 2 are shown; police[0]
      // is the object named Police1.
      car.setActive(i >= hiddenCars);
      police.push_back(&car);
    }
    firstCamAnim = &ChaseWorld::introCamera(b);
    introObject = &b.create("Intro");
    intro = &introObject->add<game::PolicChaseAnimation>();
    intro->FirstCamAnim = firstCamAnim;
    b.commit();
    // This reference turns empty once the intro's object is removed. The plain pointers
    // introObject and intro do not, so after the removal only introRef may be asked.
    introRef = introObject;
  }
  md::SceneObject& canvas() { return wallet->object(); }
  // Runs frames until `s` seconds of game time have passed since the intro started.
  void until(double s) {
    while (cw.w().time().gameTime - startedAt + 1e-6 < s) cw.tw.frames(1, kFrame);
  }
  void firstFrame() {
    cw.tw.frames(1, kFrame);
    // Read after the frame has run, so the frame in which the intro starts counts as time 0 and
    // 2.8 s is reached 168 frames later.
    startedAt = cw.w().time().gameTime;
  }

  ChaseWorld cw;
  md::SceneObject* cam = nullptr;
  game::Money* wallet = nullptr;
  std::vector<md::SceneObject*> police;
  md::SceneObject* firstCamAnim = nullptr;
  md::SceneObject* introObject = nullptr;
  md::ObjectRef introRef;
  game::PolicChaseAnimation* intro = nullptr;
  double startedAt = 0;
};

TEST_F(PolicChaseAnimationTest, CameraAndUiComeBackAt2Point8AndThePoliceCarDrivesAt3Point8) {
  build();
  firstFrame();
  // build sets only FirstCamAnim; the camera, the canvas and the car are found by the intro itself
  // during its first frame.
  EXPECT_EQ(intro->GameCamera.get(), cam);
  EXPECT_EQ(intro->GameCanvas.get(), &canvas());
  EXPECT_EQ(intro->PoliceCar.get(), police[0]);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FALSE(canvas().activeSelf());
  EXPECT_TRUE(firstCamAnim->activeSelf());

  // One frame short of the mark, 167 frames in, nothing may have switched yet.
  until(2.8 - kFrame);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_FALSE(canvas().activeSelf());
  EXPECT_TRUE(firstCamAnim->activeSelf());
  until(2.8);
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_FALSE(firstCamAnim->activeSelf());
  // The camera's return does not release the car; that waits for the second stretch of 1 s.
  EXPECT_FALSE(driving(*police[0]));

  until(3.8 - kFrame);
  EXPECT_FALSE(driving(*police[0]));
  EXPECT_TRUE(introRef);
  until(3.8);
  EXPECT_TRUE(driving(*police[0]));
  EXPECT_FALSE(driving(*police[1]));
  EXPECT_FALSE(introRef);
  EXPECT_EQ(cw.tw.errors(), 0u);
}

TEST_F(PolicChaseAnimationTest, TheWalletPaysNothingWhileTheUiIsHidden) {
  build();
  firstFrame();
  until(2.7);
  // The wallet sits on the canvas object, so hiding that object stops its pay too, although
  // policechase is on from the start.
  EXPECT_EQ(wallet->Cash, 0);
  until(2.9);
  EXPECT_EQ(wallet->Cash, 400);
}

TEST_F(PolicChaseAnimationTest, PausingStopsTheIntrosClockAndResumingContinuesIt) {
  build();
  firstFrame();
  until(2.0);
  cw.w().setTimeScale(0);
  // These 600 frames would be far more than the 0.8 s still to go if the intro counted frames or
  // real time.
  cw.tw.frames(framesFor(10), kFrame);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_TRUE(firstCamAnim->activeSelf());
  cw.w().setTimeScale(1);
  until(2.8 - kFrame);
  EXPECT_FALSE(cam->activeSelf());
  until(2.8);
  EXPECT_TRUE(cam->activeSelf());
  // The second stretch is paused as well, between the camera's return and the car's release.
  cw.w().setTimeScale(0);
  cw.tw.frames(framesFor(10), kFrame);
  EXPECT_FALSE(driving(*police[0]));
  EXPECT_TRUE(introRef);
  cw.w().setTimeScale(1);
  until(3.8);
  EXPECT_TRUE(driving(*police[0]));
  EXPECT_FALSE(introRef);
}

TEST_F(PolicChaseAnimationTest, TheFirstShownPoliceCarIsTheOneReleased) {
  build(3, 1);
  firstFrame();
  EXPECT_EQ(intro->PoliceCar.get(), police[1]);
  until(3.8);
  EXPECT_FALSE(driving(*police[0]));
  EXPECT_TRUE(driving(*police[1]));
  EXPECT_FALSE(driving(*police[2]));
}

TEST_F(PolicChaseAnimationTest, WithEveryPoliceCarHiddenTheIntroStillEndsWithoutAFault) {
  build(3, 3);
  firstFrame();
  // Hidden cars are no candidates, so the reference stays empty and the release at 3.8 s has
  // nothing to switch on.
  EXPECT_FALSE(intro->PoliceCar);
  until(2.8);
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_FALSE(firstCamAnim->activeSelf());
  until(3.8);
  EXPECT_FALSE(introRef);
  for (md::SceneObject* car : police) EXPECT_FALSE(driving(*car));
  EXPECT_EQ(cw.tw.errors(), 0u);
}

TEST_F(PolicChaseAnimationTest, TheSpawnersPatternIsAppliedBeforeTheIntroLooksForACar) {
  // Pattern 1 hides Police1 and shows Police2; the intro, listed first, still finds Police2.
  cw.tw.store.setInt("policespawn", 1);
  // The cast is made by hand to put the intro ahead of the spawner and the cars; the fixture's own
  // pointers stay null in this test.
  md::World::Batch b(cw.w());
  ChaseWorld::camera(b);
  ChaseWorld::canvas(b);
  md::SceneObject& introObj = b.create("Intro");
  auto& anim = introObj.add<game::PolicChaseAnimation>();
  anim.FirstCamAnim = &ChaseWorld::introCamera(b);
  auto& spawner = b.create("PoliceSpawner").add<game::RandomPoliceSpawner>();
  // Police is filled from index 1, so Police[2] is the object named Police2.
  for (int n = 1; n <= 3; ++n) spawner.Police[n] = &ChaseWorld::policeCar(b, "Police" + std::to_string(n));
  b.commit();
  cw.tw.frames(1, kFrame);
  EXPECT_EQ(anim.PoliceCar.get(), spawner.Police[2].get());
}

TEST_F(PolicChaseAnimationTest, APoliceCarWithoutDrivingIsAFaultNamingIt) {
  build(1);
  md::World::Batch b(cw.w());
  md::SceneObject& bare = b.create("BarePolice");
  bare.setTag("Police");
  b.commit();
  // Hidden before the first frame, when the intro looks for its car, so the bare object is the
  // first one shown.
  police[0]->setActive(false);
  firstFrame();
  // The tag alone makes an object a candidate; the absent VehicleAI comes to light only at the
  // release.
  EXPECT_EQ(intro->PoliceCar.get(), &bare);
  until(3.8);
  ASSERT_EQ(cw.tw.errors(), 1u);
  EXPECT_NE(cw.tw.log.lines().back().text.find("PolicChaseAnimation on 'Intro' failed"), std::string::npos)
      << cw.tw.log.lines().back().text;
  EXPECT_NE(cw.tw.log.lines().back().text.find("police car 'BarePolice' carries no VehicleAI"), std::string::npos);
}

}  // namespace
