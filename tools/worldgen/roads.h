// Roads from centre lines: a centre line is a list of points in driving order (with height);
// corners are rounded into arcs, and the strip, kerbs and rails are made of boxes laid
// piece by piece along it. Pieces overlap at every joint by what the bend there needs, so
// a curved strip has no gaps at its outer edge and a flat one stays flat across its joints.
#pragma once

#include <string>
#include <vector>

#include "tools/worldgen/build.h"

namespace worldgen {

using Line = std::vector<V>;

/// `corners` with every inner corner rounded into an arc of `radius` (less where the legs
/// are too short for it), sampled every `stepDegrees` of turn. A closed line also rounds
/// its first and last corners and ends where it began.
Line filleted(const std::vector<V>& corners, double radius, double stepDegrees = 8, bool closed = false);

/// The length of a line.
double lineLength(const Line& line);

/// Where a line is `s` metres from its start, and its heading there.
struct Station {
  V at;
  double heading = 0;
};
Station stationAt(const Line& line, double s);

/// The part of a line from `s0` to `s1` metres along it.
Line subLine(const Line& line, double s0, double s1);

/// The line moved sideways by `offset` metres (right of the driving direction when positive).
Line offsetLine(const Line& line, double offset);

/// Points every `spacing` metres along a line, starting `first` metres in.
std::vector<Station> stations(const Line& line, double spacing, double first = 0);

struct StripStyle {
  double width = 10;
  double thickness = 0.02;
  std::string material;
  bool solid = false;  ///< carries colliders (a track over the void); else only seen (town roads on the ground)
  int32_t layer = kGroundLayer;
  double lift = 0;     ///< the top's height above the centre line (a seen road just above the ground)
};

/// A road strip: an object `name` holding one slab per piece of the line, the top of each
/// slab `lift` above the centre line.
json strip(const std::string& name, const Line& line, const StripStyle& style, bool closed = false);

struct EdgeStyle {
  double offset = 5;  ///< from the centre line to the edge piece's inner side
  double width = 0.3;
  double height = 0.15;  ///< above the centre line
  std::string material;
  int32_t layer = kGroundLayer;
};

/// Kerbs or rails along one or both sides of a line, as an object `name` of boxes.
json edges(const std::string& name, const Line& line, const EdgeStyle& style, bool left = true, bool right = true);

/// The roads' centre lines as points every `spacing` metres, each facing along its road,
/// under an object `name` carrying RoadPoints (where a vehicle is put back on the road).
json roadPoints(const std::string& name, const std::vector<Line>& lines, double spacing);

}  // namespace worldgen
