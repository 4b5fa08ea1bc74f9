// `expect offset`: where an object stands as seen from another, in the other's own axes.
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace {

using mdtest::RunnerTest;

TEST_F(RunnerTest, AnOffsetIsMeasuredInTheOtherObjectsAxes) {
  // Marker stands at (1, 2, 3) turned 90 degrees: its forward is world +x, its right world -z.
  const std::string file = script("offset.scn", R"(expect offset Marker2 from Marker 3 -2 4
expect offset Marker2 from Marker 3 -2 4.4 0.5
expect offset Marker2 from Marker 4 -2 -3
)");
  const auto r = run({file});
  EXPECT_NE(r.out.find(file + ":3: expected Marker2 at 4,-2,-3 from Marker in its axes (within 0.001), got 3,-2,"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n2 passed, 1 failed\n"), std::string::npos) << r.out;

  const std::string bad = script("bad.scn", "expect offset Marker2 with Marker 3 -2 4\n");
  const auto refused = run({bad});
  EXPECT_NE(refused.err.find(bad + ":1: usage: expect offset OBJECT from OTHER X Y Z [TOL]"), std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.code, app::kRunError);
}

}  // namespace
