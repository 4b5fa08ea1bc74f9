// Input lines as a replay stores them: each kind reads back as written, and a malformed
// line is refused with what was expected.
#include "app/desktop/input_line.h"

#include <gtest/gtest.h>

namespace {

// Checks the text form of an input line in both directions. Here each value goes through format
// and parseInputLine and is compared field by field; the next test feeds bad text to
// parseInputLine and compares the reason it leaves in its second argument.
TEST(InputLine, EachKindReadsBackAsWritten) {
  using K = app::InputLine::Kind;
  // Fields a kind does not use hold their defaults, since the loop compares all five whatever the
  // kind. An axis keeps its value in at.x.
  const app::InputLine lines[] = {
      {K::Key, "W", true, 0, {0, 0}},           {K::Key, "Escape", false, 0, {0, 0}},
      {K::PointerDown, "", false, 0, {640.5f, 360}}, {K::PointerMove, "", false, 2, {0.125f, -3}},
      {K::PointerUp, "", false, 1, {1, 2}},      {K::Screen, "", false, 0, {1920, 1080}},
      {K::Key, "PadStart", true, 0, {0, 0}},     {K::Axis, "throttle", false, 0, {0.75f, 0}},
      {K::Axis, "steer", false, 0, {-1, 0}},
  };
  for (const app::InputLine& l : lines) {
    const std::string text = app::format(l);
    SCOPED_TRACE(text);
    std::string why;
    const auto back = app::parseInputLine(text, why);
    // Must stop the test here, as back is dereferenced below.
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->kind, l.kind);
    EXPECT_EQ(back->key, l.key);
    EXPECT_EQ(back->down, l.down);
    EXPECT_EQ(back->pointer, l.pointer);
    EXPECT_EQ(back->at, l.at);
  }
  // A round trip would still pass if writer and reader changed together, so two texts are fixed
  // here. The indexes depend on the table's order.
  EXPECT_EQ(app::format(lines[2]), "pointer down 0 640.5 360");
  EXPECT_EQ(app::format(lines[7]), "axis throttle 0.75");
}

TEST(InputLine, MalformedLinesAreRefusedWithWhatWasExpected) {
  // The nan rows matter because every ordered comparison with NaN is false, so a test for "below
  // the minimum or above the maximum" alone would let it in.
  const std::pair<const char*, const char*> cases[] = {
      {"key W sideways", "expected 'key NAME down|up'"},
      {"key Banana down", "unknown key 'Banana'"},
      {"pointer down 99 1 1", "expected 'pointer down|move|up POINTER X Y' (POINTER 0 to 64)"},
      {"pointer down 0 nan 1", "expected 'pointer down|move|up POINTER X Y' (POINTER 0 to 64)"},
      {"pointer hover 0 1 1", "expected 'pointer down|move|up POINTER X Y' (POINTER 0 to 64)"},
      {"screen 0 720", "expected 'screen WIDTH HEIGHT' with sizes of 1 to 100000"},
      {"axis throttle 1.5", "expected 'axis throttle|brake|steer VALUE' with VALUE from -1 to 1"},
      {"axis clutch 0.5", "expected 'axis throttle|brake|steer VALUE' with VALUE from -1 to 1"},
      {"axis steer nan", "expected 'axis throttle|brake|steer VALUE' with VALUE from -1 to 1"},
      {"jump", "not an input line"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    std::string why;
    EXPECT_FALSE(app::parseInputLine(text, why));
    EXPECT_EQ(why, reason);
  }
}

}  // namespace

