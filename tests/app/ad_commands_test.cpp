// The runner's `ad` commands and `expect ads` forms on the fixture data: what they check,
// how they fail, and the faults that stop a run.
#include <gtest/gtest.h>

#include "app/runner/runner.h"
#include "runner_fixture.h"

namespace {

using mdtest::RunnerTest;

// Setting readiness, outcomes and load results must not count as the program asking for, showing
// or loading anything. The commands come first and two frames pass before the counts are read, so
// a command that touched a counter would show up here.
TEST_F(RunnerTest, AdFormsHoldOnAProgramThatAskedNothing) {
  const auto r = runText(R"(ad ready default yes
ad ready interstitial no
ad ready rewardedVideo yes
ad outcome rewardedVideo other
ad load banner fails "No fill"
ad load bannerInterstitial succeeds
frames 2
expect ads asked default 0
expect ads asked rewardedVideo 0
expect ads shown interstitial 0
expect ads shown rewardedVideo 0
expect ads shown bannerInterstitial 0
expect ads requested banner 0
expect ads requested bannerInterstitial 0
expect ads live banner 0
expect ads live bannerInterstitial 0
expect ads initialised video 0
expect ads initialised banner 0
expect ads playing none
)");
  EXPECT_EQ(r.err, "");
  // Only the twelve expect lines are counted; the six ad commands and the frames line add nothing
  // to the total.
  EXPECT_EQ(r.out, "12 passed, 0 failed\n");
  EXPECT_EQ(r.code, app::kRunPassed);
}

// An expectation that does not hold is no fault: the run goes on through all seven lines, reports
// each on standard output and ends with the failed code.
TEST_F(RunnerTest, FailedAdExpectationsSayWhatWasFound) {
  const std::string file = script("ads.scn", R"(expect ads shown interstitial 3
expect ads asked rewardedVideo 1
expect ads requested banner 1
expect ads live bannerInterstitial 2
expect ads initialised video 1
expect ads playing rewardedVideo
expect ads playing default
)");
  const auto r = run({file});
  EXPECT_EQ(r.code, app::kRunFailed);
  // The whole output is compared, which fixes the wording too: "1 time" but "0 times" and "3
  // times", interstitial reported as the default placement, and other placements quoted by name.
  EXPECT_EQ(r.out, file + ":1: expected video of the default placement requested 3 times, got 0 times\n" + file +
                       ":2: expected readiness of placement \"rewardedVideo\" asked 1 time, got 0 times\n" + file +
                       ":3: expected banner requested 1 time, got 0 times\n" + file +
                       ":4: expected bannerInterstitial live 2 times, got 0 times\n" + file +
                       ":5: expected video service initialised 1 time, got 0 times\n" + file +
                       ":6: expected video playing: placement \"rewardedVideo\", got none\n" + file +
                       ":7: expected video playing: the default placement, got none\n" +
                       "0 passed, 7 failed\n");
}

// Unlike a failed expectation, a line that cannot be carried out ends the run with the error code,
// a message on the error stream and no summary.
TEST_F(RunnerTest, AdLinesThatCannotRunStopTheRunWithFileAndLine) {
  struct Case {
    const char* line;
    const char* reason;  // the start of the message
  };
  // The cases mix malformed commands, unknown words and well-formed commands that have nothing
  // playing or on screen to act on. Reasons may be cut short because only the start of the message
  // is compared; a new case needs just enough text to tell its fault from the others.
  const Case cases[] = {
      {"ad", "usage: ad ready PLACEMENT yes|no"},
      {"ad dance", "unknown ad command 'ad dance'; usage: ad ready"},
      {"ad ready default", "usage: ad ready"},
      {"ad ready default maybe", "'maybe' is not yes, no, true or false"},
      {"ad outcome default finished", "the default placement reports no outcome"},
      {"ad outcome rewardedVideo watched", "'watched' is not finished, skipped, failed or other"},
      {"ad finish now", "usage: ad ready"},
      {"ad load banner fails", "a failing load needs its message; usage: ad ready"},
      {"ad load banner fails \"\"", "a failing load needs its message"},
      {"ad load banner succeeds \"fine\"", "usage: ad ready"},
      {"ad load banner maybe", "usage: ad ready"},
      {"ad load poster succeeds", "'poster' is neither banner nor bannerInterstitial"},
      {"ad close banner", "only a bannerInterstitial can be closed"},
      {"ad finish", "no video is playing"},
      {"ad skip", "no video is playing"},
      {"ad press banner", "no banner is on screen"},
      {"ad press bannerInterstitial", "no banner interstitial is on screen"},
      {"ad close bannerInterstitial", "no banner interstitial is on screen"},
      {"expect ads shown", "usage: expect ads asked PLACEMENT N"},
      {"expect ads shown interstitial many", "'many' is not a whole number"},
      {"expect ads asked default -1", "'-1' must not be negative"},
      {"expect ads requested poster 1", "'poster' is neither banner nor bannerInterstitial"},
      {"expect ads initialised audio 1", "'audio' is neither video nor banner"},
      {"expect ads watched default 1", "unknown expectation 'expect ads watched'"},
  };
  for (const Case& c : cases) {
    // A comment and an expectation go in front, so the line under test is the third. The expected
    // number 3 thus also checks that comment lines are counted.
    const std::string file = script("fault.scn", std::string("# a fault on line 3\nexpect scene 0\n") + c.line + "\n");
    const auto r = run({file});
    EXPECT_EQ(r.code, app::kRunError) << c.line;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 on a match, npos otherwise. The streamed line tells which case failed.
    EXPECT_EQ(r.err.rfind(file + ":3: " + c.reason, 0), 0u) << c.line << "\n" << r.err;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << c.line;
  }
}

// A wrong setting is found before the script begins, so the message carries no script line number.
// It names the script, then the settings file and the dotted path of the setting.
TEST_F(RunnerTest, ABadAdSettingStopsTheProgramNamingFileAndSetting) {
  // The length is text where a number of seconds is needed, and the message must quote the value
  // it found.
  const std::string settings = script("ads.json", R"({"ads": {"video": {"rewardedVideo": {"length": "long"}}}})");
  app::RunOptions options;
  options.settingsPath = settings;
  const std::string file = script("start.scn", "expect scene 0\n");
  const auto r = run({file}, options);
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_EQ(r.err, file + ": the program could not start: " + settings +
                       ": setting 'ads.video.rewardedVideo.length' must be a number of seconds, 0 or more, got "
                       "'long'\n");
}

}  // namespace
