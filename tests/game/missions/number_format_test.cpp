// The trip aids' number formats: whole numbers with halves away from zero, the stored value
// with halves to even, and the countdown's two decimals.
#include "game/missions/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(NumberFormatTest, OdometerTextAndStoredValue) {
  struct Case {
    float value;
    const char* text;  // halves away from zero
    int32_t stored;    // halves to even
  };
  const std::vector<Case> cases = {
      {2.5f, "3", 2},       {3.5f, "4", 4},      {0.5f, "1", 0},        {1.5f, "2", 2},
      {0.0f, "0", 0},       {0.49999997f, "0", 0},  {2.4999998f, "2", 2}, {2.5000002f, "3", 3},
      {12345.5f, "12346", 12346}, {12346.5f, "12347", 12346}, {99.75f, "100", 100},
      {-2.5f, "-3", -2},    {-0.4f, "0", 0},     {16777216.0f, "16777216", 16777216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(game::formatWhole(c.value), c.text);
    EXPECT_EQ(game::roundHalfEven(c.value), c.stored);
  }
}

TEST(NumberFormatTest, StoredValueStopsAtTheIntegerRange) {
  EXPECT_EQ(game::roundHalfEven(3e9f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(game::roundHalfEven(-3e9f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(game::roundHalfEven(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(game::roundHalfEven(std::nanf("")), 0);
  EXPECT_EQ(game::formatWhole(3e9f), "3000000000");
}

TEST(NumberFormatTest, CountdownTwoDecimals) {
  struct Case {
    float value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {30.0f, "30.00"},   {29.983334f, "29.98"}, {0.0f, "0.00"},    {0.004f, "0.00"},  {0.005f, "0.00"},
      // Exact ties in the float round away from zero; near-ties follow the true value.
      {0.125f, "0.13"},   {0.375f, "0.38"},      {2.675f, "2.67"},  {1.005f, "1.00"},  {9.995f, "9.99"},
      {59.999f, "60.00"}, {-0.0067f, "-0.01"},   {-0.004f, "0.00"}, {-0.125f, "-0.13"}, {123456.78f, "123456.78"},
      {1e20f, "100000002004087734272.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(game::formatTwoDecimals(c.value), c.text);
  }
}

TEST(NumberFormatTest, NonFiniteValuesHaveNames) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(game::formatTwoDecimals(inf), "Infinity");
  EXPECT_EQ(game::formatTwoDecimals(-inf), "-Infinity");
  EXPECT_EQ(game::formatTwoDecimals(std::nanf("")), "NaN");
  EXPECT_EQ(game::formatWhole(std::nanf("")), "NaN");
}

}  // namespace
