#include "tools/worldgen/roads.h"

#include <algorithm>
#include <cmath>

namespace worldgen {

namespace {

// Headings closer than this are one straight (points on it are dropped).
constexpr double kStraightTolerance = 0.01;
// Slabs always overlap their neighbours by at least this, so rounding leaves no seam.
constexpr double kSeamOverlap = 0.05;

V flat(V v) { return {v.x, 0, v.z}; }

// Brings an angle into (-180, 180], so a heading change from 350 to 10 counts as 20, not -340.
double wrapDegrees(double a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

// One rounded corner at `b` between the legs from `a` and to `c`, appended to `out`.
void roundCorner(V a, V b, V c, double radius, double stepDegrees, Line& out) {
  const V u = normalized(flat(a - b)), w = normalized(flat(c - b));
  const double cosTheta = std::clamp(u.x * w.x + u.z * w.z, -1.0, 1.0);
  const double theta = std::acos(cosTheta);  // interior angle
  // Both cases would break the arc below: at a full reversal tan and sin of the half angle near
  // zero, on a straight the bisector has no direction.
  if (theta > kPi - 1e-6 || theta < 1e-6) {    // straight on, or a full reversal: no arc
    out.push_back(b);
    return;
  }
  const double legIn = flatLength(b - a), legOut = flatLength(c - b);
  double t = radius / std::tan(theta / 2);
  // An arc may use at most half of the shorter leg, so arcs at neighbouring corners cannot
  // overlap. A right angle with radius 25 and a 20 m leg has t = 25 but room = 10, so the radius
  // shrinks to 10.
  const double room = std::min(legIn, legOut) * 0.5;
  double r = radius;
  if (t > room) {
    t = room;
    r = t * std::tan(theta / 2);
  }
  const V t1 = b + (a - b) * (t / legIn);
  const V t2 = b + (c - b) * (t / legOut);
  const V bisector = normalized(flat(u + w));
  const double toCentre = r / std::sin(theta / 2);
  const V centre = b + bisector * toCentre;
  const double a1 = std::atan2(t1.z - centre.z, t1.x - centre.x);
  const double a2 = std::atan2(t2.z - centre.z, t2.x - centre.x);
  // Wrapped to half a turn at most, so the arc takes the short way round its centre.
  double sweep = a2 - a1;
  while (sweep > kPi) sweep -= 2 * kPi;
  while (sweep <= -kPi) sweep += 2 * kPi;
  // Rounding up keeps each chord within the step: 90 degrees at step 8 gives 12 chords of 7.5
  // degrees. At least one avoids dividing by zero.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(deg(sweep)) / stepDegrees)));
  for (int i = 0; i <= n; ++i) {
    const double f = static_cast<double>(i) / n;
    const double ang = a1 + sweep * f;
    // Height runs evenly between the two tangent points, so the arc meets both legs at their own
    // height.
    out.push_back({centre.x + r * std::cos(ang), t1.y + (t2.y - t1.y) * f, centre.z + r * std::sin(ang)});
  }
}

// Drops points in the middle of a straight, level run.
Line simplified(const Line& line) {
  if (line.size() < 3) return line;
  Line out{line.front()};
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    // Measured from the last point kept, not the previous one, so many tiny bends add up and are
    // not all dropped.
    const V d1 = line[i] - out.back(), d2 = line[i + 1] - line[i];
    const double turn = std::abs(wrapDegrees(headingOf(d2) - headingOf(d1)));
    const double slope1 = std::atan2(d1.y, flatLength(d1)), slope2 = std::atan2(d2.y, flatLength(d2));
    if (turn > kStraightTolerance || std::abs(deg(slope2 - slope1)) > kStraightTolerance || flatLength(d1) < 1e-9)
      out.push_back(line[i]);
  }
  out.push_back(line.back());
  return out;
}

// How far a slab of `width` must reach past a joint where the heading turns by `turn` degrees.
// How far a solid road's drawn slab stays under its top plane: enough for the depth buffer
// to part the two a couple of hundred metres away.
constexpr double kSlabUnderTop = 0.02;

// How far a slab of `width` must reach past a joint where the heading turns by `turn` degrees.
double jointReach(double width, double turn) {
  // Width 10 and a turn of 8 degrees give 5 * tan(4) + 0.05, about 0.40 m. The cap at 120 degrees
  // stops the tangent running away near a reversal.
  return width * 0.5 * std::tan(rad(std::min(std::abs(turn), 120.0)) * 0.5) + kSeamOverlap;
}

// One box laid from `a` to `b`, reaching `backReach` before a and `foreReach` past b, its top
// `lift` above the line between them: the placed object and the box's size.
struct Piece {
  json object;
  V size;
};

Piece piece(const std::string& name, V a, V b, double width, double thickness, double lift, double backReach,
           double foreReach) {
  const V d = b - a;
  const double heading = headingOf(d);
  // Negative for a climb: rising 1 m over 10 m gives about -5.7.
  const double pitch = -deg(std::atan2(d.y, flatLength(d)));
  const V e{pitch, heading, 0};
  const double len = length(d) + backReach + foreReach;
  const V forward = turned(e, {0, 0, 1}), up = turned(e, {0, 1, 0});
  // Unequal reaches move the middle by half their difference, so each end extends by its own
  // amount. Thickness 0.02 with lift 0.02 puts the centre 0.01 above the line and the top at 0.02.
  const V mid = (a + b) * 0.5 + forward * ((foreReach - backReach) * 0.5) + up * (lift - thickness * 0.5);
  return {object(name, mid, e), {width, thickness, len}};
}

}  // namespace

Line filleted(const std::vector<V>& corners, double radius, double stepDegrees, bool closed) {
  Line out;
  const std::size_t n = corners.size();
  if (n < 3) return corners;
  if (!closed) {
    out.push_back(corners.front());
    for (std::size_t i = 1; i + 1 < n; ++i) roundCorner(corners[i - 1], corners[i], corners[i + 1], radius, stepDegrees, out);
    out.push_back(corners.back());
  } else {
    for (std::size_t i = 0; i < n; ++i)
      roundCorner(corners[(i + n - 1) % n], corners[i], corners[(i + 1) % n], radius, stepDegrees, out);
    // Repeats the first point so that the last piece closes the loop; `corners` itself lists each
    // corner once.
    out.push_back(out.front());
  }
  return simplified(out);
}

double lineLength(const Line& line) {
  double s = 0;
  for (std::size_t i = 1; i < line.size(); ++i) s += length(line[i] - line[i - 1]);
  return s;
}

// Distances outside the line clamp to its ends. At a joint the earlier piece wins, so the heading
// is the incoming one. The line needs at least one point.
Station stationAt(const Line& line, double s) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double l = length(line[i] - line[i - 1]);
    if (s <= l || i + 1 == line.size()) {
      const double f = l > 0 ? std::clamp(s / l, 0.0, 1.0) : 0;
      return {line[i - 1] + (line[i] - line[i - 1]) * f, headingOf(line[i] - line[i - 1])};
    }
    s -= l;
  }
  return {line.front(), 0};
}

Line subLine(const Line& line, double s0, double s1) {
  Line out{stationAt(line, s0).at};
  double s = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    s += length(line[i] - line[i - 1]);
    // The margins keep a point lying on a cut from being added twice, since the cut ends are added
    // separately.
    if (s > s0 + 1e-6 && s < s1 - 1e-6) out.push_back(line[i]);
  }
  out.push_back(stationAt(line, s1).at);
  return out;
}

// Needs at least two points. A right-angle bend has half = 45, so an offset of 5 moves its point
// 7.07 m; the 0.2 floor limits the stretch to five times.
Line offsetLine(const Line& line, double offset) {
  Line out;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The mitre of the two pieces meeting here keeps the offset line parallel to both.
    const double hIn = i > 0 ? headingOf(line[i] - line[i - 1]) : headingOf(line[1] - line[0]);
    const double hOut = i + 1 < n ? headingOf(line[i + 1] - line[i]) : hIn;
    const double half = wrapDegrees(hOut - hIn) * 0.5;
    const double mitre = 1.0 / std::max(0.2, std::cos(rad(half)));
    out.push_back(line[i] + rightOf(hIn + half) * (offset * mitre));
  }
  return out;
}

// `spacing` must be positive or the loop never ends. A 100 m line with spacing 34 and first 14
// gives 14, 48 and 82.
std::vector<Station> stations(const Line& line, double spacing, double first) {
  std::vector<Station> out;
  const double total = lineLength(line);
  for (double s = first; s <= total + 1e-9; s += spacing) out.push_back(stationAt(line, s));
  return out;
}

json strip(const std::string& name, const Line& line, const StripStyle& style, bool closed) {
  json holder = object(name);
  const std::size_t pieces = line.size() - 1;
  auto turnAt = [&](std::size_t joint) -> double {  // joint k lies between piece k-1 and piece k
    if (joint == 0 || joint == pieces) {
      if (!closed) return 0;
      return wrapDegrees(headingOf(line[1] - line[0]) - headingOf(line[pieces] - line[pieces - 1]));
    }
    return wrapDegrees(headingOf(line[joint + 1] - line[joint]) - headingOf(line[joint] - line[joint - 1]));
  };
  for (std::size_t i = 0; i < pieces; ++i) {
    const bool openStart = !closed && i == 0, openEnd = !closed && i + 1 == pieces;
    // The top of a road is a plane: where two slabs overlap at a joint, a box's end face
    // would meet the other's top edge-on and show through it in dots along the seam. A seen
    // road is only that plane, `lift` above the line; a solid one draws its slab below it,
    // kSlabUnderTop lower, so the slabs' end faces stay under both tops.
    Piece p = piece(name + "Piece" + std::to_string(i + 1), line[i], line[i + 1], style.width,
                    style.solid ? style.thickness : 0, style.lift, openStart ? 0 : jointReach(style.width, turnAt(i)),
                    openEnd ? 0 : jointReach(style.width, turnAt(i + 1)));
    if (style.solid) {
      add(p.object, boxCollider(p.size, style.layer));
      json slab = looks("box", {p.size.x, p.size.y - kSlabUnderTop, p.size.z}, style.material);
      slab["center"] = vec({0, -kSlabUnderTop / 2, 0});
      add(p.object, std::move(slab));
      json top = object("Top", {0, p.size.y / 2, 0});
      add(top, looks("plane", p.size, style.material));
      child(p.object, std::move(top));
    } else {
      p.size.y = style.thickness;  // a plane has no height; the field only needs one above 0
      add(p.object, looks("plane", p.size, style.material));
    }
    child(holder, std::move(p.object));
  }
  return holder;
}

json edges(const std::string& name, const Line& line, const EdgeStyle& style, bool left, bool right) {
  json holder = object(name);
  for (int side : {-1, 1}) {
    if ((side < 0 && !left) || (side > 0 && !right)) continue;
    // Shifted to the middle of the edge piece: offset 5 and width 0.3 give 5.15 m. Turns are then
    // taken from this shifted line.
    const Line edge = offsetLine(line, side * (style.offset + style.width * 0.5));
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
      const double turnIn = i > 0 ? wrapDegrees(headingOf(edge[i + 1] - edge[i]) - headingOf(edge[i] - edge[i - 1])) : 0;
      const double turnOut =
          i + 2 < edge.size() ? wrapDegrees(headingOf(edge[i + 2] - edge[i + 1]) - headingOf(edge[i + 1] - edge[i])) : 0;
      // Height serves as both thickness and lift, so the box stands on the line with its top at
      // `height`.
      Piece p = piece(name + (side < 0 ? "L" : "R") + std::to_string(i + 1), edge[i], edge[i + 1], style.width,
                      style.height, style.height, i > 0 ? jointReach(style.width, turnIn) : 0,
                      i + 2 < edge.size() ? jointReach(style.width, turnOut) : 0);
      // The collider must stay the first component: the town's pavements remove component 0 to
      // become only seen.
      add(p.object, boxCollider(p.size, style.layer));
      add(p.object, looks("box", p.size, style.material));
      child(holder, std::move(p.object));
    }
  }
  return holder;
}

json roadPoints(const std::string& name, const std::vector<Line>& lines, double spacing) {
  json all = object(name);
  add(all, {{"type", "RoadPoints"}});
  int n = 0;
  for (const Line& line : lines)
    for (const Station& st : stations(line, spacing, spacing / 2))
      child(all, object("RoadPoint" + std::to_string(++n), st.at, {0, st.heading, 0}));
  return all;
}

}  // namespace worldgen
