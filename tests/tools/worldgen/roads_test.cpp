// Road geometry of the world generator: rounded corners, strips without gaps in a bend,
// offset lines, and the numbers it writes.
#include "tools/worldgen/roads.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using worldgen::V;

V centreOf(const worldgen::json& piece) {
  const auto& p = piece["position"];
  return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
}

V eulerOf(const worldgen::json& piece) {
  if (!piece.contains("rotation")) return {};
  const auto& r = piece["rotation"];
  return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>()};
}

V sizeOf(const worldgen::json& piece) {
  const auto& s = piece["components"][0]["size"];
  return {s[0].get<double>(), s[1].get<double>(), s[2].get<double>()};
}

// `p` in the piece's own axes.
V local(const worldgen::json& piece, V p) {
  const V e = eulerOf(piece);
  const V d = p - centreOf(piece);
  // The inverse turn: the transposed axes.
  const V x = worldgen::turned(e, {1, 0, 0}), y = worldgen::turned(e, {0, 1, 0}), z = worldgen::turned(e, {0, 0, 1});
  return {d.x * x.x + d.y * x.y + d.z * x.z, d.x * y.x + d.y * y.y + d.z * y.z, d.x * z.x + d.y * z.y + d.z * z.z};
}

TEST(WorldgenRoads, CornersBecomeArcsOfTheRadiusTangentToBothLegs) {
  const worldgen::Line l = worldgen::filleted({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, 30, 5);
  ASSERT_GT(l.size(), 10u);
  EXPECT_NEAR(l.front().z, 0, 1e-9);
  EXPECT_NEAR(l.back().x, 100, 1e-9);
  // The arc's centre is 30 m in from both legs: (30, 70).
  for (std::size_t i = 1; i + 1 < l.size(); ++i) EXPECT_NEAR(worldgen::flatLength(l[i] - V{30, 0, 70}), 30, 1e-6) << i;
  // Shorter than the corner by 2r - r*pi/2.
  EXPECT_NEAR(worldgen::lineLength(l), 200 - 60 + 30 * worldgen::kPi / 2, 0.2);
  // A straight line stays two points, and a corner with legs too short gets a smaller arc.
  EXPECT_EQ(worldgen::filleted({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, 30).size(), 2u);
  const worldgen::Line tight = worldgen::filleted({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 30, 5);
  EXPECT_NEAR(tight[1].z, 5, 1e-6);  // starts halfway along the first leg
}

TEST(WorldgenRoads, AStripLeavesNoGapAtTheOuterEdgeOfABend) {
  for (double radius : {12.0, 40.0}) {
    const worldgen::Line l = worldgen::filleted({{0, 0, 0}, {0, 0, 60}, {-60, 0, 60}}, radius, 8);
    worldgen::StripStyle style;
    style.width = 10;
    style.material = "Asphalt";
    const worldgen::json s = worldgen::strip("Road", l, style);
    const auto& pieces = s["children"];
    ASSERT_EQ(pieces.size(), l.size() - 1);
    // Every point of the road, out to both edges, lies on some piece: walk both edges just
    // inside the road's width, every 10 cm.
    for (double side : {-1.0, 1.0}) {
      const worldgen::Line edge = worldgen::offsetLine(l, side * (style.width / 2 - 0.01));
      for (double at = 0; at <= worldgen::lineLength(edge); at += 0.1) {
        const V p = worldgen::stationAt(edge, at).at;
        bool covered = false;
        for (const auto& piece : pieces) {
          const V in = local(piece, p), size = sizeOf(piece);
          covered = covered || (std::abs(in.x) <= size.x / 2 + 1e-6 && std::abs(in.z) <= size.z / 2 + 1e-6);
        }
        EXPECT_TRUE(covered) << "radius " << radius << ", side " << side << ", " << at << " m along the edge";
      }
    }
    // Seen only: no collider on a town road; the top is on the line, and it is all that is
    // drawn (a plane), so no end face of one piece shows through the next at a joint.
    EXPECT_EQ(pieces[0]["components"].size(), 1u);
    EXPECT_EQ(pieces[0]["components"][0]["shape"], "plane");
    EXPECT_NEAR(centreOf(pieces[0]).y, 0, 1e-3);
  }
}

TEST(WorldgenRoads, ASolidStripDrawsItsSlabUnderItsTop) {
  const worldgen::Line l = worldgen::filleted({{0, 0, 0}, {0, 0, 60}, {-60, 0, 60}}, 20, 8);
  worldgen::StripStyle style{10, 0.5, "Track", true};
  const worldgen::json s = worldgen::strip("Run", l, style);
  for (const auto& piece : s["children"]) {
    const auto& c = piece["components"];
    ASSERT_EQ(c.size(), 2u);
    // The collider is the whole slab, its top on the line.
    EXPECT_EQ(c[0]["type"], "BoxCollider");
    EXPECT_NEAR(c[0]["size"][1].get<double>(), 0.5, 1e-9);
    EXPECT_NEAR(centreOf(piece).y, -0.25, 1e-3);
    // The drawn slab's top stays under the top plane, where the next slab's end face cannot
    // meet it edge-on.
    EXPECT_EQ(c[1]["shape"], "box");
    const double slabTop = c[1]["center"][1].get<double>() + c[1]["size"][1].get<double>() / 2;
    EXPECT_LT(slabTop, 0.25 - 0.01);
    ASSERT_EQ(piece["children"].size(), 1u);
    const auto& top = piece["children"][0];
    EXPECT_EQ(top["components"][0]["shape"], "plane");
    EXPECT_NEAR(top["position"][1].get<double>(), 0.25, 1e-9);
  }
}

TEST(WorldgenRoads, OffsetLinesKeepTheirDistanceRoundABend) {
  const worldgen::Line l = worldgen::filleted({{0, 0, 0}, {0, 0, 60}, {60, 0, 60}}, 20, 6);
  const worldgen::Line right = worldgen::offsetLine(l, 5);
  ASSERT_EQ(right.size(), l.size());
  // Heading +z, right is +x; after the right turn, heading +x, right is -z.
  EXPECT_NEAR(right.front().x, 5, 1e-9);
  EXPECT_NEAR(right.back().z, 55, 1e-9);
  for (std::size_t i = 1; i + 1 < l.size(); ++i) EXPECT_NEAR(worldgen::flatLength(right[i] - V{20, 0, 40}), 15, 0.05);
}

TEST(WorldgenRoads, NumbersAreWrittenToTheMillimetre) {
  EXPECT_EQ(worldgen::num(1.0).dump(), "1");
  EXPECT_EQ(worldgen::num(-0.0001).dump(), "0");
  EXPECT_EQ(worldgen::num(0.1 + 0.2).dump(), "0.3");
  EXPECT_EQ(worldgen::num(-12.34567).dump(), "-12.346");
  EXPECT_EQ(worldgen::layout({{"size", {1, 2, 3}}}), "{\"size\": [1, 2, 3]}\n");
}

}  // namespace
