// The scenario runner end to end on the fixture scenes: exit codes, messages, restarts,
// the store, the transcript.
#include "app/runner/runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "app/runner/session.h"
#include "runner_fixture.h"

namespace {

using mdtest::RunnerTest;

// Runs whole scripts through app::runScenarios and compares stdout, stderr and the exit code,
// which keep three outcomes apart: passed, a failed expectation, and a fault that ends the run.
// Failed expectations and the tally go to stdout, faults and game errors to stderr. A script is
// parsed whole before its first scene opens, and it starts with an empty store unless a store file
// carries values over. The timing test drives app::Session directly, because it needs the frame
// counter and the time scale.
TEST_F(RunnerTest, PassingScriptReportsEveryExpectation) {
  const auto r = runText(R"(# every command once, on the fixture menu
expect scene 0
expect text Panel/Label "hello"
expect shown Hidden no
expect text Hidden "secret"
expect pressable Locked no
press Locked
expect shown Ding yes
press Panel/Close
expect shown Panel no
expect shown Panel/Label no
press Panel/Close
press PlayDing
call Ding AudioSource.Play
expect played Ding 2
set Other/Label Text.text "say \"hi\""
expect text Other/Label "say \"hi\""
expect field Other/Label Text.text "say \"hi\""
set Ding AudioSource.length 2.5
expect field Ding AudioSource.length 2.5
store Cash 100
expect store Cash 100
expect store Missing absent
expect count Text 3
expect tagged Spot 2
expect timescale 1
expect volume 1
expect position Marker 1 2 3
expect position Marker 1 2 3.5 0.6
expect rotation Marker 0 90 0
expect rotation Marker 0 90.5 0 1
place Marker2 at Marker
expect position Marker2 at Marker
expect rotation Marker2 0 0 0
place Marker2 -1 0 4.5
expect position Marker2 -1 0 4.5
expect url "https://example.com" 0
expect vibrations 0
expect waits Ding AudioSource 0
expect log "nothing like this" 0
frames 3
press Next
expect scene 0
frames 1
expect scene 1
expect text Title "second"
)");
  EXPECT_EQ(r.err, "");
  // The tally counts `expect` lines and leaves commands out, so a new expectation in the script
  // raises the 32. Two of them pass by their tolerance alone: 3.5 is 0.5 away from 3 with 0.6
  // allowed, and 90.5 is 0.5 away from 90 with 1 allowed. `press Next` still shows scene 0 because
  // the change waits for a frame to run.
  EXPECT_EQ(r.out, "32 passed, 0 failed\n");
  EXPECT_EQ(r.code, app::kRunPassed);
}

TEST_F(RunnerTest, FailedExpectationsSayWhatWasExpectedAndGoOn) {
  const std::string file = script("fail.scn", R"(expect text Panel/Label "bye"

expect store Cash 5
store Cash 7
expect store Cash absent
expect count Text 2
expect position tag:Spot 1 2 4
expect shown Hidden yes
expect played Ding 1
expect log error "boom" 1
expect scene 0
expect vibrations 2
expect waits Ding AudioSource 1
)");
  const auto r = run({file});
  const std::string expected[] = {
      file + ":1: expected text \"bye\" on Panel/Label, got \"hello\"\n",
      file + ":3: expected store Cash = 5, got absent\n",
      file + ":5: expected store Cash absent, got 7\n",
      file + ":6: expected 2 Text components, got 3\n",
      file + ":7: expected tag:Spot (Marker) at 1,2,4 (within 0.001), got 1,2,3 (1 away)\n",
      file + ":8: expected Hidden shown, got hidden\n",
      file + ":9: expected Ding played 1 time, got 0 times\n",
      file + ":10: expected error log line \"boom\" 1 time, got 0 times\n",
      file + ":12: expected the device to vibrate 2 times, got 0 times\n",
      file + ":13: expected AudioSource on Ding with 1 timed step running, got 0\n",
  };
  // Each message is looked for by itself, so their order is not checked and a missing one is
  // printed next to the full output.
  for (const auto& line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "in:\n" << r.out;
  // The leading newline ties the match to the start of a line; without it "11 passed, 10 failed"
  // would match as well.
  EXPECT_NE(r.out.find("\n1 passed, 10 failed\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.code, app::kRunFailed);
}

// Some of these faults are found while the script is read, others when the line runs against the
// scene. Both kinds must give the same exit code and the same form of message, so one table serves
// for both.
TEST_F(RunnerTest, ScriptFaultsStopTheRunWithFileAndLine) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // The number cases sit on two different limits. 1e39 is larger than a float can hold, so it is
  // refused as a number; 3e38 still fits a float but is refused by the world's size, as is
  // -100001, just 1 past the edge. 2147483647 is the largest 32-bit signed integer, which bounds
  // the frames `seconds` may ask for.
  const Case cases[] = {
      {"frames x", "'x' is not a whole number"},
      {"jump 3", "unknown command 'jump'"},
      {"expect colour X 1", "unknown expectation 'expect colour'"},
      {"expect text Panel/Label \"open", "unterminated quote"},
      {"press", "usage: press OBJECT"},
      {"place Marker 1 2", "usage: place OBJECT X Y Z | place OBJECT at OTHER"},
      {"expect shown Panel maybe", "'maybe' is not yes, no, true or false"},
      {"call Ding Play", "'Play' must be written TYPE.OPERATION"},
      {"press Label", "'Label' is ambiguous: 2 objects have that name"},
      {"press Nobody", "no object named 'Nobody'"},
      {"press Panel/Label", "Panel/Label carries no Button"},
      {"call Ding AudioSource.Rewind", "AudioSource has no operation 'Rewind'"},
      {"call Ding Nonsense.Play", "unknown component type 'Nonsense'"},
      {"set Ding AudioSource.length loud", "'loud' is not a number"},
      {"set PlayDing Button.onPress none", "field 'onPress' holds a structured value, which scenarios cannot use"},
      {"velocity Marker 0 0 1", "Marker carries no RigidBody"},
      {"open 7", "no scene with build index 7"},
      {"place Marker 0 1e39 0", "'1e39' is out of range for a number"},
      {"place Marker 3e38 0 0", "3e+38, 0, 0 lies beyond the world's size (100000 m from the origin on each axis)"},
      {"place Marker 0 0 -100001", "0, 0, -100001 lies beyond the world's size (100000 m from the origin on each axis)"},
      {"velocity Marker 0 0 -1e39", "'-1e39' is out of range for a number"},
      {"set Ding AudioSource.length 1e39", "'1e39' is out of range for a number"},
      {"expect position Marker 1e39 0 0", "'1e39' is out of range for a number"},
      {"seconds 1e300", "seconds 1e+300 would take more than 2147483647 frames"},
  };
  for (const Case& c : cases) {
    const std::string file = script("fault.scn", std::string("# a fault on line 3\nexpect scene 0\n") + c.line + "\n");
    const auto r = run({file});
    EXPECT_EQ(r.code, app::kRunError) << c.line;
    EXPECT_EQ(r.err, file + ":3: " + c.reason + "\n") << c.line;
    // A run that ends in a fault prints no tally, even for the expectations that passed before it.
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << c.line;
  }
}

// Blue differs by 0.1 in the second line, which is an ordinary failure: the run goes on and prints
// its tally.
TEST_F(RunnerTest, MaterialExpectationComparesTheSharedColour) {
  const std::string file = script("paint.scn", "expect material Chalk 0.5,0.25,1,1\nexpect material Chalk 0.5,0.25,0.9,1\n");
  const auto r = run({file});
  EXPECT_NE(r.out.find(file + ":2: expected material 'Chalk' coloured 0.5,0.25,0.9,1, got 0.5,0.25,1,1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n1 passed, 1 failed\n"), std::string::npos) << r.out;

  // A material name that does not exist is a fault and not a failed expectation, so it goes to
  // stderr with kRunError.
  const std::string unknown = script("unknown.scn", "expect material Paint 1,1,1,1\n");
  const auto bad = run({unknown});
  EXPECT_EQ(bad.code, app::kRunError);
  EXPECT_EQ(bad.err, unknown + ":1: no material named 'Paint'\n");
}

TEST_F(RunnerTest, AMalformedLineStopsTheRunBeforeAnythingRuns) {
  const auto r = runText("store Cash 5\nexpect store Cash 5\nframes -1\n", [] {
    app::RunOptions o;
    o.transcript = true;
    return o;
  }());
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_NE(r.err.find(":3: '-1' must not be negative"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");  // not even scene 0 was opened
}

// The first two messages are matched by the missing name alone, while the one for an absent script
// is fixed word for word. In each case the runner returns kRunError instead of letting an
// exception out.
TEST_F(RunnerTest, ProgramThatCannotStartIsAnErrorNamingTheFile) {
  app::RunOptions badSettings;
  badSettings.settingsPath = scratch("missing.json");
  auto r = runText("expect scene 0\n", badSettings);
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_NE(r.err.find("missing.json"), std::string::npos) << r.err;

  app::RunOptions badScenes;
  badScenes.scenesDir = scratch("noscenes");
  r = runText("expect scene 0\n", badScenes);
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_NE(r.err.find("noscenes"), std::string::npos) << r.err;

  r = run({scratch("absent.scn")});
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_EQ(r.err, scratch("absent.scn") + ": cannot open scenario file\n");
}

TEST_F(RunnerTest, AScriptThatIsNoPlainFileIsRefusedWithoutReadingIt) {
  const std::string fifo = scratch("pipe.scn");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // reading it would wait for a writer for ever
  auto r = run({fifo});
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_EQ(r.err, fifo + ": cannot read scenario file: not a regular file\n");
  // /dev/zero opens at once but has no end, so a check that guarded against pipes alone would
  // still leave the runner reading for ever.
  r = run({"/dev/zero"});
  EXPECT_EQ(r.err, "/dev/zero: cannot read scenario file: not a regular file\n");
}

TEST_F(RunnerTest, FrameRatesOutsideTheSaneRangeAreRefused) {
  // NaN compares false with every number, so a test written as fps < 5 || fps > 1000 would let it
  // through. 4.9 and 1000.5 lie just outside the two ends.
  for (double fps : {0.000001, 4.9, 1000.5, 1e300, -60.0, std::nan("")}) {
    app::RunOptions o;
    o.fps = fps;
    const auto r = runText("frames 1\n", o);
    EXPECT_EQ(r.code, app::kRunError) << fps;
    EXPECT_EQ(r.err, "--fps must be a number from 5 to 1000\n") << fps;
  }
  // Both ends belong to the range. The script runs a whole second, so the frame rate is put to use
  // and not just accepted.
  for (double fps : {5.0, 1000.0}) {
    app::RunOptions o;
    o.fps = fps;
    EXPECT_EQ(runText("seconds 1\nexpect scene 0\n", o).code, app::kRunPassed) << fps;
  }
}

// `restart` brings back the scene and the count of sounds played but keeps the store; the next
// file on the list loses the store too. The panel is closed before the restart so that seeing it
// shown afterwards means something. The 6 passes are 4 from the first script and 2 from the
// second.
TEST_F(RunnerTest, RestartKeepsTheStoreAndEachScriptStartsAfresh) {
  const std::string first = script("first.scn", R"(store Cash 5
press Panel/Close
frames 2
expect shown Panel no
restart
expect shown Panel yes
expect store Cash 5
expect played Ding 0
)");
  const std::string second = script("second.scn", "expect store Cash absent\nexpect scene 0\n");
  const auto r = run({first, second});
  EXPECT_EQ(r.out, "6 passed, 0 failed\n");
  EXPECT_EQ(r.code, app::kRunPassed);
}

// With a store path the value outlives even the change of script, which clears it in the test
// above. The first script leaves Cash at 6, not 5, so the second can tell the last write from the
// one before.
TEST_F(RunnerTest, AStoreFileOutlivesRestartsAndScripts) {
  app::RunOptions o;
  o.storePath = scratch("progress.db");
  const std::string first = script("first.scn", "store Cash 5\nrestart\nexpect store Cash 5\nstore Cash 6\n");
  const std::string second = script("second.scn", "expect store Cash 6\n");
  auto r = run({first, second}, o);
  EXPECT_EQ(r.out, "2 passed, 0 failed\n") << r.err;
  // Only the second script runs this time, so the 6 it finds can come from nowhere but the file.
  r = run({second}, o);  // a later run of the program
  EXPECT_EQ(r.out, "1 passed, 0 failed\n") << r.err;
}

// The order of the lines is part of the check. A command is told before its effect, so "> store"
// comes before "stored", and scene 1 opens after the press because the change waits for the frame.
// `frames` and a passing `expect` leave no line of their own.
TEST_F(RunnerTest, TranscriptTellsScenesStoredValuesAndActions) {
  app::RunOptions o;
  o.transcript = true;
  const std::string file = script("told.scn", "store Cash 5\npress Next\nframes 1\nrestart\nexpect store Cash 5\n");
  const auto r = run({file}, o);
  EXPECT_EQ(r.out, "== " + file + "\n" +
                       "scene 0 opened: menu.json\n"
                       "> store Cash 5\n"
                       "stored Cash = 5\n"
                       "> press Next\n"
                       "scene 1 opened: second.json\n"
                       "-- restart\n"
                       "scene 0 opened: menu.json\n"
                       "1 passed, 0 failed\n");
}

TEST_F(RunnerTest, GameErrorLinesAreEchoedButDoNotFailTheRun) {
  const std::string file = script("err.scn", R"(press BadOpen
frames 1
expect log error "scene change failed: no scene with build index 7" 1
expect scene 0
)");
  const auto r = run({file});
  EXPECT_EQ(r.code, app::kRunPassed) << r.out;
  EXPECT_EQ(r.err, file + ":2: game error: scene change failed: no scene with build index 7\n");
}

TEST_F(RunnerTest, AGameErrorRepeatedEveryFrameIsEchoedAtPowersOfTenAndCountedInFull) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "press BadOpen\nframes 1\n";
  text += "expect log error \"scene change failed: no scene with build index 7\" 100\n";
  const std::string file = script("again.scn", text);
  const auto r = run({file});
  EXPECT_EQ(r.out, "1 passed, 0 failed\n");
  const std::string line = "game error: scene change failed: no scene with build index 7";
  EXPECT_EQ(r.err, file + ":2: " + line + "\n" + file + ":20: " + line + " (10 times)\n" + file + ":200: " + line +
                       " (100 times)\n");
}

// At 30 frames a second, 2 seconds at normal speed take 60 frames. The frame counter shows how
// long each wait took, and gameTime shows how much of it the game saw.
TEST_F(RunnerTest, SecondsCountGameTimeAndUnscaledTimeWhilePaused) {
  std::ostringstream out, err;
  app::RunOptions o;
  o.fps = 30;
  app::Session s(o, out, err);
  s.beginScript("timing.scn");
  s.runSeconds(2);
  EXPECT_EQ(s.world().time().frame, 60u);
  // At half speed one game second needs two seconds of frames, 60 more, which gives 120 frames and
  // a game time of 2 + 1 = 3.
  s.world().setTimeScale(0.5f);
  s.runSeconds(1);
  EXPECT_EQ(s.world().time().frame, 120u);
  EXPECT_NEAR(s.world().time().gameTime, 3.0, 1e-5);
  // With the scale at 0 game time stands still, so a wait counted in it would never end. The wait
  // is counted in unscaled time instead: 30 more frames, with gameTime still at 3.
  s.world().setTimeScale(0);
  s.runSeconds(1);
  EXPECT_EQ(s.world().time().frame, 150u);
  EXPECT_NEAR(s.world().time().gameTime, 3.0, 1e-5);
  // A wait of zero seconds runs no frame at all, not even one.
  s.runSeconds(0);
  EXPECT_EQ(s.world().time().frame, 150u);
}

}  // namespace
