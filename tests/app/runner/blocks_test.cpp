// `for` blocks: a block of lines run once for each case of a table, expanded as the script
// is read; every message names the file, the line and the case.
#include "app/runner/blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "app/runner/script.h"
#include "app/runner/script_error.h"
#include "app/runner_fixture.h"

namespace {

using mdtest::RunnerTest;

// Feeds small scripts with `for` blocks to the runner or straight to app::parseScript and checks
// what comes out. The RunnerTest cases write a script file, run it and compare stdout, stderr and
// the exit code; the ScriptBlocks cases need no scenes, so they call the parser and read the steps
// or the ScriptError it throws. The depth and line limits are tried from both sides, exactly at
// the limit and past it. This helper makes the long value lists: repeated("b", 3) gives " b0 b1
// b2", with a leading space so that it can follow "in" directly.
std::string repeated(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " " + word + std::to_string(i);
  return out;
}

// The tally shows how often each body ran: 2 cases of NAME and TEXT, 1 of the 3 values of N, 4
// pairs of A and B and 3 single checks pass, which makes 10, while N=1 and N=3 fail. The nested
// block leaves y2 behind because B runs through its values before A moves on.
TEST_F(RunnerTest, ABlockRunsForEachCaseAndNamesTheCaseInFailures) {
  const std::string file = script("blocks.scn", R"(store Cash 2
for NAME TEXT in Panel/Label hello  Hidden "secret"
  expect text ${NAME} "${TEXT}"
end
for N in 1 2 3
  expect store Cash ${N}
end
for A in x y
  for B in 1 2
    set Other/Label Text.text ${A}${B}
    expect text Other/Label "${A}${B}"
  end
end
expect text Other/Label y2
# outside a block ${ is plain text, as it always was; inside, $${ is
set Other/Label Text.text "${A}"
expect text Other/Label "${A}"
for A in 1
  expect text Other/Label "$${A}"
end
)");
  const auto r = run({file});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, file + ":6 (N=1): expected store Cash = 1, got 2\n" + file +
                       ":6 (N=3): expected store Cash = 3, got 2\n" + "10 passed, 2 failed\n");
  EXPECT_EQ(r.code, app::kRunFailed);
}

// A command is written to the transcript before it runs, so the press that faults is still the
// last line of stdout. The fault ends the run there: the press after the block leaves no line and
// no tally follows. Scene 1 does not open either, since no frame runs after the first press.
TEST_F(RunnerTest, TheTranscriptAndAFaultWhileRunningNameTheCase) {
  app::RunOptions o;
  o.transcript = true;
  const std::string file = script("told.scn", "for OBJ in Next Nobody\n  press ${OBJ}\nend\npress Next\n");
  const auto r = run({file}, o);
  EXPECT_EQ(r.out, "== " + file + "\nscene 0 opened: menu.json\n> press Next  # " + file + ":2 (OBJ=Next)\n" +
                       "> press Nobody  # " + file + ":2 (OBJ=Nobody)\n");
  EXPECT_EQ(r.err, file + ":2 (OBJ=Nobody): no object named 'Nobody'\n");
  EXPECT_EQ(r.code, app::kRunError);
}

// Faults in the shape of a block carry a line alone; a fault that arises once values are put in
// also names the case. With A=1 and C=2, `${A}${C}x` becomes 12x, and B is quoted in the label
// because its value holds a space.
TEST_F(RunnerTest, AMalformedBlockIsOneMessageNamingFileAndLine) {
  struct Case {
    const char* text;
    const char* place;  // the line, and the case where the fault is one case's
    const char* reason;
  };
  const Case cases[] = {
      {"for N in\nframes 1\nend\n", "1", "'for' has no values after 'in': a block needs at least one case"},
      {"for N 1 2\nend\n", "1", "usage: for NAME... in VALUE..."},
      {"for in 1 2\nend\n", "1", "usage: for NAME... in VALUE..."},
      {"for 1X in 1\nend\n", "1", "'1X' cannot name a variable: letters, digits and _, not starting with a digit"},
      {"for ${A} in 1\nend\n", "1",
       "'${A}' cannot name a variable: letters, digits and _, not starting with a digit"},
      {"for A A in 1 2\nend\n", "1", "variable A is named twice"},
      {"for A B in 1 2 3\nend\n", "1",
       "'for' takes its values in twos (one for each of its 2 variables): 3 values leave 1 over"},
      {"for A in 1 2\n  expect scene ${B}\nend\n", "2",
       "unknown variable ${B}: the blocks around this line set A (write $${ for a plain ${)"},
      {"for A in ${B}\nend\n", "1", "unknown variable ${B}: no block around this line sets one (write $${ for a plain ${)"},
      {"for A in 1\n  expect scene ${A\nend\n", "2", "'${A': '${' has no closing '}'"},
      {"expect scene 0\nfor A in 1\n  frames 1\n", "2", "this 'for' block has no 'end'"},
      {"for A in 1\n  for B in 2\n    frames 1\n  end\n", "1", "this 'for' block has no 'end'"},
      {"frames 1\nfor A in 1 2\nend\n", "2", "this 'for' block has no lines to run"},
      {"for A in 1\n  for B in 2\n  end\n  frames 1\nend\n", "2", "this 'for' block has no lines to run"},
      {"frames 1\nend\n", "2", "'end' without a 'for' block to close"},
      {"for A in 1\nend now\n", "2", "usage: end (it closes the last 'for' block)"},
      {"for A in 1\n  for A in 2\n  end\nend\n", "2", "variable A is already set by the block at line 1"},
      {"for A in 1 2\n  jump ${A}\nend\n", "2 (A=1)", "unknown command 'jump'"},
      {"for A in 1 -1\n  frames ${A}\nend\n", "2 (A=-1)", "'-1' must not be negative"},
      {"for A in 1\n  for B C in \"x y\" 2\n    frames ${A}${C}x\n  end\nend\n", "3 (A=1 B=\"x y\" C=2)",
       "'12x' is not a whole number"},
      {"for A in 1\n  expect text X \"open\nend\n", "2", "unterminated quote"},
  };
  for (const Case& c : cases) {
    const std::string file = script("block.scn", c.text);
    const auto r = run({file});
    EXPECT_EQ(r.code, app::kRunError) << c.text;
    EXPECT_EQ(r.err, file + ":" + c.place + ": " + c.reason + "\n") << c.text;
    EXPECT_EQ(r.out, "") << c.text;
  }
}

TEST(ScriptBlocks, NestingIsBoundedInDepth) {
  std::string text;
  for (int i = 0; i < app::kMaxBlockDepth; ++i) text += "for V" + std::to_string(i) + " in 1\n";
  std::string closed = text + "expect scene 0\n";
  for (int i = 0; i < app::kMaxBlockDepth; ++i) closed += "end\n";
  EXPECT_EQ(app::parseScript("deep.scn", closed).steps.size(), 1u);
  try {
    app::parseScript("deeper.scn", text + "for W in 1\n");
    FAIL() << "one block too deep was taken";
  } catch (const app::ScriptError& e) {
    EXPECT_EQ(e.line(), app::kMaxBlockDepth + 1);
    EXPECT_EQ(std::string(e.what()), "blocks nest at most 8 deep");
  }
}

TEST(ScriptBlocks, ALongCaseIsCutInMessages) {
  const std::string value(200, 'v');
  try {
    app::parseScript("long.scn", "for A B in " + value + " 1\n  frames ${A}\nend\n");
    FAIL() << "a word that is no number was taken";
  } catch (const app::ScriptError& e) {
    EXPECT_EQ(e.line(), 2);
    // The cut label is exactly kMaxLabelChars long: 2 characters for "A=", kMaxLabelChars - 5 of
    // the value and 3 dots. B=1 falls past the cut and is not shown.
    EXPECT_EQ(e.label(), "A=" + std::string(app::kMaxLabelChars - 5, 'v') + "...");
  }
}

TEST(ScriptBlocks, TheLinesBlocksRunAreBounded) {
  // 1000 cases of 100: exactly the most; plain lines beside them do not count.
  const std::string most = "for A in" + repeated("a", 1000) + "\nfor B in" + repeated("b", 100) +
                           "\nexpect scene 0\nend\nend\nexpect scene 0\n";
  const app::Script script = app::parseScript("most.scn", most);
  ASSERT_EQ(script.steps.size(), static_cast<std::size_t>(app::kMaxExpandedLines) + 1);
  // The inner block runs fastest, so step i belongs to case i / 100 of A and i % 100 of B: 12345
  // gives a123 and b45. The line stays that of the body in the script, however often it is
  // repeated.
  EXPECT_EQ(script.steps[12345].label, "A=a123 B=b45");
  EXPECT_EQ(script.steps[12345].line, 3);

  struct Case {
    std::string text;
    int line;
    std::string reason;
  };
  const Case cases[] = {
      {"frames 1\nfor A in" + repeated("a", 1001) + "\nfor B in" + repeated("b", 100) + "\nframes 1\nend\nend\n", 2,
       "this block would run more than 100000 lines, the most a script's blocks may run"},
      // a product far past any integer: refused before anything is expanded
      {"for A in" + repeated("a", 100000) + "\nfor B in" + repeated("b", 100000) + "\nfor C in" +
           repeated("c", 100000) + "\nframes 1\nframes 1\nend\nend\nend\n",
       1, "this block would run more than 100000 lines, the most a script's blocks may run"},
      // a long value put in many times: bounded by what the blocks write, not by lines
      {"for A in " + std::string(200000, 'v') + "\n  for B in" + repeated("b", 100) + "\n    expect log ${A} 0\n  end\nend\n",
       3, "the blocks of this script would write more than 16777216 characters"},
      {"for A in" + repeated("a", 600) + "\nframes 1\nframes 1\nend\nfor B in" + repeated("b", 98801) +
           "\nframes 1\nend\n",
       5, "this block would take the lines the script's blocks run past 100000 (it runs 98801, the blocks before it 1200)"},
  };
  for (const Case& c : cases) {
    try {
      app::parseScript("big.scn", c.text);
      // ADD_FAILURE records the miss and lets the loop go on to the next case, where FAIL would
      // leave the test.
      ADD_FAILURE() << "taken: " << c.reason;
    } catch (const app::ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.reason;
      EXPECT_EQ(std::string(e.what()), c.reason);
    }
  }
}

}  // namespace
