// Plain values in scenario text.
#include "app/runner/values.h"

#include <gtest/gtest.h>

#include "app/runner/script_error.h"

namespace {

TEST(Values, ParsesWholeNumbersWithinThirtyTwoBits) {
  EXPECT_EQ(app::parseInt("42"), 42);
  // Both ends of the range matter: -2147483648 still fits, while 2147483648 is one above the
  // highest value and is refused below.
  EXPECT_EQ(app::parseInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(app::parseInt("+7"), 7);
  // The whole text must be the number, so a leading blank, trailing letters or a second sign are
  // refused.
  for (const char* bad : {"", "2147483648", "1.5", "12abc", "abc", "+-1", " 1"})
    EXPECT_THROW(app::parseInt(bad), app::ScriptError) << bad;
}

TEST(Values, ParsesFiniteNumbersAndYesNo) {
  EXPECT_DOUBLE_EQ(app::parseNumber("-0.25"), -0.25);
  EXPECT_DOUBLE_EQ(app::parseNumber("1e3"), 1000);
  // The standard conversions read "nan" and "inf" as numbers, so they have to be refused
  // explicitly.
  for (const char* bad : {"nan", "inf", "1,5", "x"}) EXPECT_THROW(app::parseNumber(bad), app::ScriptError) << bad;
  EXPECT_THROW(app::parseNonNegative("-1"), app::ScriptError);
  EXPECT_TRUE(app::parseBool("yes"));
  EXPECT_TRUE(app::parseBool("true"));
  EXPECT_FALSE(app::parseBool("no"));
  EXPECT_FALSE(app::parseBool("false"));
  EXPECT_THROW(app::parseBool("Yes"), app::ScriptError);
}

TEST(Values, VectorsAndColoursNeedEveryPart) {
  // A blank after a comma is accepted here, although parseInt refuses a leading one.
  EXPECT_EQ(app::parseVec3("1, -2,3.5"), md::Vec3(1, -2, 3.5f));
  EXPECT_EQ(app::parseColor("1,0,0.5,1"), (md::Color{1, 0, 0.5f, 1}));
  for (const char* bad : {"1,2", "1,2,3,4", "1,,3", "a,b,c"}) EXPECT_THROW(app::parseVec3(bad), app::ScriptError) << bad;
  EXPECT_THROW(app::parseColor("1,0,0"), app::ScriptError);
}

TEST(Values, FormatsReadBack) {
  EXPECT_EQ(app::formatNumber(0.1f), "0.1");
  EXPECT_EQ(app::formatNumber(2.0f), "2");
  EXPECT_EQ(app::formatVec3({1, 0.5f, -3}), "1,0.5,-3");
  // The comparison is exact, so the text must carry enough digits for each float: six fixed
  // decimals would turn 1e-7 into 0.
  EXPECT_EQ(app::parseVec3(app::formatVec3({0.1f, 1e-7f, 123456.7f})), md::Vec3(0.1f, 1e-7f, 123456.7f));
  EXPECT_EQ(app::formatColor({0, 0.25f, 1, 1}), "0,0.25,1,1");
}

}  // namespace
