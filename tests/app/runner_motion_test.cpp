// The runner's commands for things that move: speed, uprightness, distance and contact
// expectations, waiting until a contact or a distance, turning objects, switching
// components on and off, and holding several controls at once.
#include <gtest/gtest.h>

#include "app/runner/runner.h"
#include "runner_fixture.h"

namespace {

using mdtest::RunnerTest;

// Plays short scripts on fixture scene 2, where a ball falls to a floor, and reads the results
// from the runner's two streams. Failed expectations go to the output with the value found and let
// the script run on, while faults in a script go to the error stream and stop it. The waits are
// proved indirectly: the ball's speed or contact afterwards shows how long the wait really lasted.
TEST_F(RunnerTest, MotionExpectationsHoldAndFailWithWhatWasFound) {
  const std::string file = script("motion.scn", R"(open 2
expect upright Ball yes
expect upright Tipped no
expect near Post Floor 5.1
expect touching Ball Floor no
# falling 4.5 m, it meets the floor after about 0.96 s at about 34 km/h
seconds 3 until touching Ball Floor
expect touching Ball Floor yes
expect speed Ball 30 38
expect near Ball Floor 1
seconds 2
expect speed Ball 0 0.5
expect speed Ball 1 2
expect upright Tipped yes
expect near Post Floor 4
expect touching Post Floor yes
rotate Tipped 0 45 0
expect upright Tipped yes
expect rotation Tipped 0 45 0
)");
  const auto r = run({file});
  // Two of these go with a passing twin: Post stands 5.02 from Floor, so a limit of 5.1 holds and
  // 4 fails. The speed and tilt texts stop before the exact figures, which come from the physics.
  const std::string expected[] = {
      file + ":13: expected Ball at 1 to 2 km/h, got ",
      file + ":14: expected Tipped upright, got its up axis 90",
      file + ":15: expected near Post Floor 4, got 5.02",
      file + ":16: expected touching Post Floor, got not touching\n",
  };
  for (const auto& line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "in:\n" << r.out;
  EXPECT_NE(r.out.find("\n10 passed, 4 failed\n"), std::string::npos) << r.out;
}

TEST_F(RunnerTest, SecondsUntilStopsOnceTheConditionHoldsAndOtherwiseRunsOut) {
  // The ten frames after the throw let the ball leave the floor; a contact that still held would
  // end the next wait at once. It lands at about 8 m/s, or 29 km/h, inside 20 to 40, whereas the
  // full 5 s would leave it lying still.
  const auto r = runText(R"(open 2
# never near the post: the full 2 s run, and the ball lies still on the floor
seconds 2 until near Ball Post 0.5
expect speed Ball 0 0.5
expect near Ball Floor 1
# thrown up at 8 m/s it is in the air for about 1.6 s; the wait stops as it lands, fast
velocity Ball 0 8 0
frames 10
expect touching Ball Floor no
seconds 5 until touching Ball Floor
expect speed Ball 20 40
)");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "4 passed, 0 failed\n");
}

TEST_F(RunnerTest, SecondsUntilShownStopsOnceTheObjectIsShown) {
  // The drop takes about 0.96 s, so the contact after the first wait shows that nearly the whole
  // second was run.
  const auto r = runText(R"(open 2
# Flag stays hidden: the full 1 s runs and the ball, dropped from 4.5 m, lands meanwhile
seconds 1 until shown Flag
expect touching Ball Floor yes
press Raise
velocity Ball 0 8 0
frames 10
# shown already: the wait stops before its first frame, with the ball still in the air
seconds 5 until shown Flag
expect touching Ball Floor no
)");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "2 passed, 0 failed\n");
}

TEST_F(RunnerTest, ComponentsSwitchOnAndOffLikeASceneFilesEnabled) {
  // Pressing a switched-off button is no script fault: the error stream must stay empty.
  const auto r = runText(R"(open 2
expect field Gas Button.enabled yes
set Gas Button.enabled no
expect field Gas Button.enabled no
press Gas
set Gas Button.enabled yes
expect field Gas Button.enabled yes
)");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "3 passed, 0 failed\n");
}

TEST_F(RunnerTest, EachHeldControlHasAFingerOfItsOwn) {
  // The script expects nothing of the scene; it passes if no command is refused. Both orders are
  // covered: Steer is let go while Gas is held, then Gas while Steer is held.
  const auto r = runText(R"(open 2
hold Gas
hold Steer
frames 1
release Steer
frames 1
hold Steer
release Gas
frames 1
release Steer
frames 1
)");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, app::kRunPassed);
}

TEST_F(RunnerTest, MotionCommandsRefuseWhatDoesNotFit) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"expect speed Ball 5 1", "the lowest speed 5 is above the highest 1"},
      {"expect speed Ball -1 1", "'-1' must not be negative"},
      {"expect speed Post 0 1", "Post carries no RigidBody"},
      {"expect speed Ball 1", "usage: expect speed OBJECT MIN MAX"},
      {"expect upright Ball maybe", "'maybe' is not yes, no, true or false"},
      {"expect near Ball Post", "usage: expect near A B METRES"},
      {"expect touching Ball Post", "usage: expect touching A B yes|no"},
      {"expect touching Ball Nobody yes", "no object named 'Nobody'"},
      {"seconds 1 until flying Ball", "usage: touching A B | near A B METRES | shown OBJECT"},
      {"seconds 1 when touching Ball Post",
       "usage: seconds S [until touching A B | until near A B METRES | until shown OBJECT]"},
      {"seconds 1 until near Ball Post", "usage: touching A B | near A B METRES | shown OBJECT"},
      {"seconds 1 until shown", "usage: touching A B | near A B METRES | shown OBJECT"},
      {"seconds 1 until shown Nobody", "no object named 'Nobody'"},
      {"rotate Ball 0 90", "usage: rotate OBJECT X Y Z"},
      {"set Gas Button.enabled perhaps", "'perhaps' is not yes, no, true or false"},
  };
  for (const Case& c : cases) {
    const std::string file = script("fault.scn", std::string("# a fault on line 3\nopen 2\n") + c.line + "\n");
    const auto r = run({file});
    EXPECT_EQ(r.code, app::kRunError) << c.line;
    EXPECT_EQ(r.err, file + ":3: " + c.reason + "\n") << c.line;
  }
}

}  // namespace
