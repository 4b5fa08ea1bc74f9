// Keyframed poses: the object runs straight and turns evenly between keys on game time from
// its switch-on, holds the last pose or loops, starts over when switched on again, stands
// still while paused, and a scene file's keys are checked when it loads.
#include "platform/animation/pose_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/fault.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// Plays keyframed poses in a small test world and compares where the object stands after a given
// stretch of game time. Most tests build their object through open(), which writes a scene file to
// a temporary directory and loads it, so the reading of keys is exercised along with the playing.
// flight() supplies one known path, and seconds() turns a time into whole frames of this length.
// One test calls poseAt() on a bare PoseAnimation instead, and the last one loads faulty files and
// compares the error text.
constexpr float kFrame = 0.05f;

class PoseAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.make(); }

  // Opens a one-scene build list with `objects`; the error text after the file name, or "(loaded)".
  std::string open(const std::string& objects) {
    return dir.openBriefly(*tw.world, R"({"objects": )" + objects + "}");
  }
  // A flight from the origin to (10, 0, 0) over 2 s, turning 90 degrees about y, then up
  // to (10, 4, 0) by 4 s; under a parent standing at (0, 0, 100).
  md::SceneObject& flight(bool loop = false) {
    EXPECT_EQ(open(std::string(R"([{"name": "Rig", "position": [0, 0, 100], "children": [
        {"name": "Flyer", "active": false, "components": [{"type": "PoseAnimation", "loop": )") +
                   (loop ? "true" : "false") + R"(, "keys": [
          {"time": 0, "position": [0, 0, 0]},
          {"time": 2, "position": [10, 0, 0], "rotation": [0, 90, 0]},
          {"time": 4, "position": [10, 4, 0], "rotation": [0, 90, 0]}]}]}]}])"),
              "(loaded)");
    return *tw.world->objectsNamed("Flyer").front();
  }
  void seconds(double s) { tw.frames(static_cast<int>(s / kFrame + 0.5), kFrame); }
  static void expectNear(const md::Vec3& got, const md::Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.z, want.z, 1e-3);
  }

  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

TEST_F(PoseAnimationTest, RunsStraightAndTurnsEvenlyBetweenKeysFromItsSwitchOnThenHoldsTheLastPose) {
  md::SceneObject& flyer = flight();
  seconds(1);  // switched off: nothing plays
  // Switching on applies the first pose at once, before any frame. Had the second spent switched
  // off counted, x would already be 5.
  flyer.setActive(true);
  expectNear(flyer.localPosition(), {0, 0, 0});
  seconds(0.5);
  // A quarter of the way through the first 2 s stretch: 10 / 4 = 2.5 along x and 90 / 4 = 22.5
  // degrees.
  expectNear(flyer.localPosition(), {2.5, 0, 0});
  EXPECT_NEAR(md::angleBetween(flyer.localRotation(), md::euler(0, 22.5f, 0)), 0, 0.05);
  seconds(0.5);
  expectNear(flyer.localPosition(), {5, 0, 0});
  EXPECT_NEAR(md::angleBetween(flyer.localRotation(), md::euler(0, 45, 0)), 0, 0.05);
  expectNear(flyer.position(), {5, 0, 100});  // relative to its parent
  // Now at 3 s, halfway between the keys at 2 s and 4 s, so y is half of 4 while x stays at 10.
  seconds(2);
  expectNear(flyer.localPosition(), {10, 2, 0});
  // At 8 s the last key is long past, and its pose is held.
  seconds(5);
  expectNear(flyer.localPosition(), {10, 4, 0});
  EXPECT_NEAR(md::angleBetween(flyer.localRotation(), md::euler(0, 90, 0)), 0, 0.05);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(PoseAnimationTest, SwitchedOnAgainItStartsOverAndALoopFoldsTimeBack) {
  md::SceneObject& flyer = flight(true);
  flyer.setActive(true);
  // The last key is at 4 s, so 5 s folds back to 1 s, halfway to x = 10.
  seconds(5);
  expectNear(flyer.localPosition(), {5, 0, 0});  // 1 s into the second round
  flyer.setActive(false);
  seconds(1);
  // The clock restarts from zero and does not resume at 5 s, so 3 s later the pose is the one for
  // 3 s.
  flyer.setActive(true);
  expectNear(flyer.localPosition(), {0, 0, 0});
  seconds(3);
  expectNear(flyer.localPosition(), {10, 2, 0});
}

TEST_F(PoseAnimationTest, StandsStillWhilePaused) {
  md::SceneObject& flyer = flight();
  flyer.setActive(true);
  seconds(1);
  tw.world->setTimeScale(0);
  // These 100 frames would be 5 s at normal speed, enough to finish the whole flight.
  tw.frames(100, kFrame);
  expectNear(flyer.localPosition(), {5, 0, 0});
  tw.world->setTimeScale(1);
  // One second before the pause and one after make 2 s, exactly the second key.
  seconds(1);
  expectNear(flyer.localPosition(), {10, 0, 0});
}

TEST_F(PoseAnimationTest, PosesBeforeTheFirstKeyAreTheFirstAndADurationIsTheLastKeysTime) {
  md::PoseAnimation a;
  // The first key is at 1 s, so time 0 lies before all keys and takes the first pose. The duration
  // is 3, the time of the last key, not the 2 s between the keys.
  a.keys = {{1, {1, 0, 0}, md::identity()}, {3, {3, 0, 0}, md::identity()}};
  EXPECT_EQ(a.poseAt(0).position, (md::Vec3{1, 0, 0}));
  EXPECT_EQ(a.poseAt(2).position, (md::Vec3{2, 0, 0}));
  EXPECT_EQ(a.poseAt(9).position, (md::Vec3{3, 0, 0}));
  EXPECT_EQ(a.duration(), 3);
  // The shortest way round, even when a key's rotation is written the long way.
  a.keys = {{0, {0, 0, 0}, md::euler(0, 350, 0)}, {1, {0, 0, 0}, md::euler(0, 10, 0)}};
  // From 350 to 10 degrees the short way is 20 degrees through 0, so halfway is no rotation at
  // all. Averaging the angles would give 180.
  EXPECT_NEAR(md::angleBetween(a.poseAt(0.5).rotation, md::identity()), 0, 0.05);
}

TEST_F(PoseAnimationTest, FaultyKeysAreRefusedWithTheObjectAndKeyNamed) {
  const std::string head = R"([{"name": "A", "components": [{"type": "PoseAnimation", "keys": )";
  // Closes the component, its list, the object and the object list, so each case supplies only the
  // value of "keys".
  const std::string tail = "}]}]";
  const std::string where = ": object 'A', component 'PoseAnimation'";
  struct Case {
    const char* keys;
    std::string error;
  };
  // The message has two forms. A value that cannot be read as keys gives ", field 'keys': ...",
  // while keys that were read but break a rule, being empty, out of order or negative in time,
  // give ": field 'keys' ...". Two keys with equal times also count as out of order.
  const Case cases[] = {
      {"[]", where + ": field 'keys' needs at least one key"},
      {"{}",
       where +
           ", field 'keys': expected a list of keys {\"time\": S, \"position\": [x, y, z], \"rotation\": [x, y, z]}"},
      {R"([{"time": 0, "position": [0, 0, 0]}, {"time": 0, "position": [1, 0, 0]}])",
       where + ": field 'keys': key 1 does not come after key 0"},
      {R"([{"time": -1, "position": [0, 0, 0]}])", where + ": field 'keys': key 0 has a negative time"},
      {R"([{"position": [0, 0, 0]}])", where + ", field 'keys': key 0: \"time\" must be a number of seconds"},
      {R"([{"time": "soon", "position": [0, 0, 0]}])",
       where + ", field 'keys': key 0: \"time\" must be a number of seconds"},
      {R"([{"time": 0}])", where + ", field 'keys': key 0: \"position\" is missing"},
      {R"([{"time": 0, "position": [0, 0]}])",
       where + ", field 'keys': key 0: \"position\" must be [x, y, z], not [0,0]"},
      {R"([{"time": 0, "position": [0, 0, 0], "rotation": [0, "y", 0]}])",
       where + ", field 'keys': key 0: \"rotation\" must be [x, y, z], not [0,\"y\",0]"},
      {R"([{"time": 0, "position": [0, 0, 0], "speed": 3}])",
       where + ", field 'keys': key 0: unknown key \"speed\" (expected time, position, rotation)"},
      {R"([3])",
       where + ", field 'keys': key 0 must be {\"time\": S, \"position\": [x, y, z], \"rotation\": [x, y, z]}"},
  };
  for (const Case& c : cases) EXPECT_EQ(open(head + c.keys + tail), c.error) << c.keys;
}

}  // namespace
