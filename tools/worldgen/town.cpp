// Free driving: a town of about a kilometre across. A grid of kerbed streets with a
// roundabout in the north-east, spurs out to a ring road that runs round the farmland
// with sweeping bends; the four watermelon farms (load points) lie on the spurs, the
// market with the delivery point on the ring's east side. Buildings line the
// streets on lots that keep clear of every road; trees line the country roads; a stunt
// park of ramps sits in the south-west fields; loose props stand where they can be hit.
#include <algorithm>
#include <cmath>

#include "tools/worldgen/roads.h"
#include "tools/worldgen/world.h"

namespace worldgen {

namespace {

constexpr double kStreetWidth = 10;
constexpr double kCountryWidth = 9;
const V kRoundabout{240, 0, 240};
constexpr double kRingRadius = 22;  // centre line of the roundabout's carriageway
constexpr double kIslandRadius = 16;

struct Road {
  std::string name;
  Line line;
  double width;
  bool kerbs;
  bool closed = false;
};

// Where roads meet (kerbs and buildings keep clear of these).
const std::vector<V>& junctions() {
  static const std::vector<V> j = {
      {-240, 0, 0},   {0, 0, 0},     {240, 0, 0},    {0, 0, 240},    {0, 0, -240},  {-240, 0, 240}, {-240, 0, -240},
      {240, 0, -240}, {0, 0, -120},  {240, 0, -80},  {-470, 0, 0},   {470, 0, 0},   {0, 0, 470},    {0, 0, -470},
      {240, 0, 470},  {470, 0, 240}, {218, 0, 240},  {240, 0, 218},  {240, 0, 262}, {262, 0, 240}};
  return j;
}

// The cargo run's places: the farms' load points and the market's delivery point.
const V kLoad[4] = {{-400, 0, 0}, {0, 0, 400}, {0, 0, -380}, {240, 0, 400}};
const V kDeliver{470, 0, -150};
// The market stands east of the delivery point, its front to the ring road.
const V kMarket{494, 0, -150};
// The ramp on the high street, east of the spawn point: its foot, run, rise and flat top.
const V kStreetRamp{160, 0, 0};

std::vector<V> ringCorners() {
  return {{-470, 0, 0},    {-470, 0, 330}, {-330, 0, 470}, {330, 0, 470},  {470, 0, 330},
          {470, 0, -330},  {330, 0, -470}, {-330, 0, -470}, {-470, 0, -330}};
}

std::vector<Road> roads() {
  return {
      {"HighStreet", {{-240, 0, 0}, {240, 0, 0}}, kStreetWidth, true},
      {"Avenue", {{0, 0, -240}, {0, 0, 240}}, kStreetWidth, true},
      {"NorthStreet", {{-240, 0, 240}, {218, 0, 240}}, kStreetWidth, true},
      {"SouthStreet", {{-240, 0, -240}, {240, 0, -240}}, kStreetWidth, true},
      {"WestStreet", filleted({{-240, 0, -240}, {-240, 0, 60}, {-195, 0, 110}, {-195, 0, 180}, {-240, 0, 240}}, 40),
       kStreetWidth, true},
      {"EastStreet", {{240, 0, -240}, {240, 0, 218}}, kStreetWidth, true},
      {"MarketLane", filleted({{0, 0, -120}, {110, 0, -120}, {150, 0, -80}, {240, 0, -80}}, 30), 8, true},
      {"WestRoad", {{-240, 0, 0}, {-470, 0, 0}}, kCountryWidth, false},
      {"EastRoad", {{240, 0, 0}, {470, 0, 0}}, kCountryWidth, false},
      {"NorthRoad", {{0, 0, 240}, {0, 0, 470}}, kCountryWidth, false},
      {"SouthRoad", {{0, 0, -240}, {0, 0, -470}}, kCountryWidth, false},
      {"RoundaboutNorth", {{240, 0, 262}, {240, 0, 470}}, kCountryWidth, false},
      {"RoundaboutEast", {{262, 0, 240}, {470, 0, 240}}, kCountryWidth, false},
      {"RingRoad", filleted(ringCorners(), 90, 6, true), kCountryWidth, false, true},
  };
}

Line roundaboutLine() {
  Line l;
  for (int i = 0; i <= 36; ++i) {
    const double a = 2 * kPi * i / 36;
    l.push_back(kRoundabout + V{kRingRadius * std::sin(a), 0, kRingRadius * std::cos(a)});
  }
  return l;
}

// Distance on the ground from `p` to the piece a..b.
double toPiece(V p, V a, V b) {
  const V ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
  const double l2 = ab.x * ab.x + ab.z * ab.z;
  const double t = l2 > 0 ? std::clamp((ap.x * ab.x + ap.z * ab.z) / l2, 0.0, 1.0) : 0;
  return flatLength(ap - ab * t);
}

// How far `p` lies outside every carriageway (negative: on one).
double clearOfRoads(V p) {
  double best = 1e9;
  for (const Road& r : roads())
    for (std::size_t i = 1; i < r.line.size(); ++i) best = std::min(best, toPiece(p, r.line[i - 1], r.line[i]) - r.width / 2);
  const Line ring = roundaboutLine();
  for (std::size_t i = 1; i < ring.size(); ++i) best = std::min(best, toPiece(p, ring[i - 1], ring[i]) - 5);
  return best;
}

double nearestOf(V p, const std::vector<V>& points) {
  double best = 1e9;
  for (V q : points) best = std::min(best, flatLength(p - q));
  return best;
}

std::vector<V> cargoSpots() {
  std::vector<V> spots(std::begin(kLoad), std::end(kLoad));
  spots.push_back(kDeliver);
  return spots;
}

// The parts of a line between junctions, each trimmed `trim` metres short of them.
std::vector<Line> betweenJunctions(const Line& line, double trim) {
  std::vector<double> cuts{0};
  const double total = lineLength(line);
  for (double s = 0; s <= total; s += 1)
    if (nearestOf(stationAt(line, s).at, junctions()) < 0.75 && (s - cuts.back() > 5 || cuts.size() == 1)) cuts.push_back(s);
  cuts.push_back(total);
  std::sort(cuts.begin(), cuts.end());
  std::vector<Line> out;
  for (std::size_t i = 1; i < cuts.size(); ++i)
    if (cuts[i] - cuts[i - 1] > 2 * trim + 4) out.push_back(subLine(line, cuts[i - 1] + trim, cuts[i] - trim));
  return out;
}

// -- the parts -----------------------------------------------------------------------------

constexpr double kTownSize = 1400;

json ground() { return flatGround("Ground", {}, kTownSize, kTownSize); }

// Every carriageway's centre line, the roundabout's too: where a vehicle is put back.
json townRoadPoints() {
  std::vector<Line> lines;
  for (const Road& r : roads()) lines.push_back(r.line);
  lines.push_back(roundaboutLine());
  return roadPoints("RoadPoints", lines, 10);
}

json roadsPart() {
  json all = object("Roads");
  for (const Road& r : roads()) {
    StripStyle style;
    style.width = r.width;
    style.material = "Asphalt";
    style.lift = 0.02;
    child(all, strip(r.name, r.line, style, r.closed));
  }
  StripStyle ring;
  ring.width = 10;
  ring.material = "Asphalt";
  ring.lift = 0.02;
  child(all, strip("Roundabout", roundaboutLine(), ring, true));
  int n = 0;
  for (V j : junctions()) {
    if (flatLength(j - kRoundabout) < 30) continue;  // the roundabout is a junction of its own
    child(all, shownBox("Junction" + std::to_string(++n), {j.x, 0.015, j.z}, {}, {12, 0.03, 12}, "Junction"));
  }
  return all;
}

json kerbsPart() {
  json all = object("Kerbs");
  int n = 0;
  for (const Road& r : roads()) {
    if (!r.kerbs) continue;
    for (const Line& part : betweenJunctions(r.line, r.width / 2 + 3)) {
      EdgeStyle kerb;
      kerb.offset = r.width / 2;
      kerb.material = "Kerb";
      child(all, edges(r.name + "Kerb" + std::to_string(++n), part, kerb));
      EdgeStyle walk;
      walk.offset = r.width / 2 + 0.3;
      walk.width = 3;
      walk.height = 0.14;
      walk.material = "Pavement";
      json pavement = edges(r.name + "Pavement" + std::to_string(n), part, walk);
      // Pavements are walked, not bumped: only seen (the kerb is the step).
      for (json& piece : pavement["children"]) piece["components"].erase(0);
      child(all, std::move(pavement));
    }
  }
  return all;
}

json roundaboutIsland() {
  json island = object("RoundaboutIsland", kRoundabout);
  add(island, hullCollider(prism(kIslandRadius, 0.35, 16), kGroundLayer));
  child(island, [] {
    json top = object("Lawn", {0, 0.175, 0});
    add(top, looks("cylinder", {2 * kIslandRadius, 0.35, 2 * kIslandRadius}, "Grass"));
    return top;
  }());
  json statue = object("Statue", {0, 0.35, 0});
  add(statue, boxCollider({3, 6, 3}, kOccluderLayer, {0, 3, 0}));
  child(statue, shownBox("Plinth", {0, 1.5, 0}, {}, {3, 3, 3}, "Stone"));
  json melon = object("Melon", {0, 4.6, 0});
  add(melon, looks("sphere", {3.2, 2.6, 2.6}, "Melon"));
  child(statue, std::move(melon));
  child(island, std::move(statue));
  return island;
}

// A building standing on `at` with its front (local -z) towards the street: frontage along
// local x, depth along z. Solid and on the occluder layer; walls, roof and window bands seen.
json building(const std::string& name, V at, double yaw, double frontage, double depth, double height,
              const std::string& wall, Dice& dice) {
  json b = object(name, at, {0, yaw, 0});
  add(b, boxCollider({frontage, height, depth}, kOccluderLayer, {0, height / 2, 0}));
  child(b, shownBox("Walls", {0, height / 2, 0}, {}, {frontage, height, depth}, wall));
  child(b, shownBox("Roof", {0, height + 0.2, 0}, {}, {frontage + 0.6, 0.4, depth + 0.6}, "Roof"));
  const int floors = std::min(8, std::max(1, static_cast<int>(height / 3.4)));
  for (int f = 0; f < floors; ++f) {
    const double y = 1.8 + f * 3.4;
    if (y + 1 > height) break;
    for (int side : {-1, 1})
      child(b, shownBox("Windows" + std::to_string(f + 1) + (side < 0 ? "Front" : "Back"),
                        {0, y, side * (depth / 2 + 0.05)}, {}, {frontage - 2, 1.3, 0.1}, "Glass"));
  }
  if (dice.in(0, 1) < 0.3)  // a shop front with an awning on some
    child(b, shownBox("Awning", {0, 3.2, -(depth / 2 + 1)}, {-15, 0, 0}, {frontage - 3, 0.15, 2}, "Awning"));
  return b;
}

json buildingsPart() {
  json all = object("Buildings");
  Dice dice(20240611);
  const char* walls[] = {"WallCream", "WallBrick", "WallGrey", "WallBlue", "WallOchre", "WallWhite"};
  struct Lot {
    V centre;
    double heading, halfW, halfD;
  };
  std::vector<Lot> placed;
  auto overlaps = [&](const Lot& a) {
    for (const Lot& b : placed) {
      // Separating axes of two rectangles on the ground.
      const V axes[4] = {along(a.heading), rightOf(a.heading), along(b.heading), rightOf(b.heading)};
      bool apart = false;
      for (V ax : axes) {
        auto extent = [&](const Lot& l) {
          return std::abs(ax.x * along(l.heading).x + ax.z * along(l.heading).z) * l.halfD +
                 std::abs(ax.x * rightOf(l.heading).x + ax.z * rightOf(l.heading).z) * l.halfW;
        };
        const double d = std::abs((a.centre.x - b.centre.x) * ax.x + (a.centre.z - b.centre.z) * ax.z);
        if (d > extent(a) + extent(b) + 2) apart = true;
      }
      if (!apart) return true;
    }
    return false;
  };
  auto clear = [&](const Lot& l) {
    for (double u = -1; u <= 1.001; u += 0.25)
      for (double v = -1; v <= 1.001; v += 0.25) {
        const V p = l.centre + rightOf(l.heading) * (u * l.halfW) + along(l.heading) * (v * l.halfD);
        if (clearOfRoads(p) < 4.5) return false;
      }
    return nearestOf(l.centre, cargoSpots()) > 40 && flatLength(l.centre - kRoundabout) > 50 &&
           nearestOf(l.centre, {{0, 0, 0}}) > 32;
  };
  int n = 0;
  for (const Road& r : roads()) {
    if (!r.kerbs) continue;
    for (const Line& part : betweenJunctions(r.line, 14)) {
      // Two rows each side: the street front, and lower buildings behind it.
      for (int row = 0; row < 2; ++row)
        for (int side : {-1, 1}) {
          double s = dice.in(0, 6);
          const double total = lineLength(part);
          while (s < total) {
            const double frontage = dice.in(14, 28), depth = dice.in(14, 24);
            const Station st = stationAt(part, std::min(total, s + frontage / 2));
            const double setback = r.width / 2 + 4.5 + depth / 2 + row * 34;
            // Local z points away from the street, so the front faces it.
            Lot lot{st.at + rightOf(st.heading) * (side * setback), st.heading + side * 90, frontage / 2, depth / 2};
            if (s + frontage <= total && clear(lot) && !overlaps(lot)) {
              placed.push_back(lot);
              // Low round the square at the spawn point, so the sky is seen from there; the
              // tall blocks stand further in.
              const double fromSpawn = flatLength(lot.centre);
              const double tallest = (8 + std::clamp((fromSpawn - 60) / 5, 0.0, 26.0)) * (row ? 0.6 : 1);
              const double height = dice.in(6, std::max(7.0, tallest));
              child(all, building("Building" + std::to_string(++n), lot.centre, lot.heading, frontage, depth, height,
                                  walls[dice.pick(0, 5)], dice));
            }
            s += frontage + dice.in(3, 7);
          }
        }
    }
  }
  return all;
}

json tree(const std::string& name, V at, Dice& dice) {
  const double h = dice.in(3.5, 5.5);
  json t = object(name, at);
  add(t, boxCollider({0.6, h, 0.6}, kOccluderLayer, {0, h / 2, 0}));
  json trunk = object("Trunk", {0, h / 2, 0});
  add(trunk, looks("cylinder", {0.6, h, 0.6}, "Bark"));
  child(t, std::move(trunk));
  const double c = dice.in(3.6, 5.2);
  json crown = object("Crown", {0, h + c * 0.35, 0});
  add(crown, looks("sphere", {c, c * 0.9, c}, "Leaves"));
  child(t, std::move(crown));
  return t;
}

json treesPart() {
  json all = object("Trees");
  Dice dice(77);
  int n = 0;
  // Parks in the middle of the three whole blocks.
  for (V park : {V{-120, 0, 120}, V{120, 0, 120}, V{-120, 0, -120}})
    for (int i = 0; i < 14; ++i) {
      const double a = 2 * kPi * i / 14, r = 12 + (i % 3) * 9;
      child(all, tree("Tree" + std::to_string(++n), park + V{r * std::sin(a), 0, r * std::cos(a)}, dice));
    }
  for (const Road& r : roads()) {
    if (r.kerbs) continue;
    for (const Station& st : stations(r.line, 34, 14))
      for (int side : {-1, 1}) {
        if (dice.in(0, 1) < 0.25) continue;  // gaps in the rows
        const V p = st.at + rightOf(st.heading) * (side * (r.width / 2 + dice.in(4, 7)));
        if (clearOfRoads(p) < 3 || nearestOf(p, junctions()) < 22 || nearestOf(p, cargoSpots()) < 30 ||
            flatLength(p - kMarket) < 45)
          continue;
        child(all, tree("Tree" + std::to_string(++n), p, dice));
      }
  }
  return all;
}

// A ramp: a slab rising `height` over `len` from its foot at `at`, then `flat` metres level
// at the top, on a solid block under its high end.
json ramp(const std::string& name, V at, double heading, double width, double len, double height, double flat = 0) {
  const double pitch = deg(std::atan2(height, len));
  const double slab = std::sqrt(len * len + height * height);
  json r = object(name, at, {0, heading, 0});
  json surface = object("Surface", {0, height / 2 - 0.2 * std::cos(rad(pitch)), len / 2 + 0.2 * std::sin(rad(pitch))},
                        {-pitch, 0, 0});
  add(surface, boxCollider({width, 0.4, slab}));
  add(surface, looks("box", {width, 0.4, slab}, "RampPaint"));
  child(r, std::move(surface));
  const double block = std::max(2.0, flat);
  child(r, solidBox("Block", {0, height / 2, len + block / 2 - 0.2}, {}, {width, height, block}, "Concrete",
                    kGroundLayer));
  return r;
}

json stuntPark() {
  json park = object("StuntPark", {-330, 0, -330});
  child(park, shownBox("Dirt", {0, 0.01, 0}, {0, 45, 0}, {110, 0.02, 110}, "Dirt"));
  child(park, ramp("Ramp1", {-30, 0, -30}, 45, 7, 12, 1.8));
  child(park, ramp("Ramp2", {20, 0, -20}, 0, 6, 10, 2.4));
  child(park, ramp("Ramp3", {-20, 0, 20}, 90, 8, 16, 3.2));
  child(park, ramp("Ramp4", {25, 0, 25}, 225, 6, 9, 1.2));
  return park;
}

// The high street's ramp: 8 m wide, rising 1.8 m over 12 m, 2 m level at the top.
json streetRamp() { return ramp("StreetRamp", kStreetRamp, 90, 8, 12, 1.8, 2); }

json cone(const std::string& name, V at) {
  json c = object(name, at);
  add(c, rigidBody(3));
  add(c, hullCollider({{-0.2, 0, -0.2}, {0.2, 0, -0.2}, {-0.2, 0, 0.2}, {0.2, 0, 0.2}, {0, 0.75, 0}}, kPropLayer));
  json shape = object("Shape", {0, 0.37, 0});
  add(shape, looks("cylinder", {0.38, 0.75, 0.38}, "Cone"));
  child(c, std::move(shape));
  return c;
}

json barrel(const std::string& name, V at) {
  json b = object(name, at);
  add(b, rigidBody(20));
  add(b, hullCollider(prism(0.3, 0.9, 8), kPropLayer));
  json shape = object("Shape", {0, 0.45, 0});
  add(shape, looks("cylinder", {0.6, 0.9, 0.6}, "BarrelRed"));
  child(b, std::move(shape));
  return b;
}

json crate(const std::string& name, V at, double yaw) {
  json c = object(name, {at.x, at.y + 0.45, at.z}, {0, yaw, 0});
  add(c, rigidBody(15));
  add(c, boxCollider({0.9, 0.9, 0.9}, kPropLayer));
  add(c, looks("box", {0.9, 0.9, 0.9}, "Crate"));
  return c;
}

json hayBale(const std::string& name, V at, double yaw) {
  json h = object(name, {at.x, at.y + 0.6, at.z}, {0, yaw, 0});
  add(h, rigidBody(150));
  add(h, boxCollider({1.2, 1.2, 1.6}, kPropLayer));
  json shape = object("Shape", {}, {0, 0, 90});
  add(shape, looks("cylinder", {1.2, 1.6, 1.2}, "Hay"));
  child(h, std::move(shape));
  return h;
}

json propsPart() {
  json all = object("Props");
  int cones = 0, barrels = 0, crates = 0, bales = 0;
  // Cones along the west half of the high street and round the stunt park.
  for (int i = 0; i < 8; ++i) child(all, cone("Cone" + std::to_string(++cones), {-60.0 - i * 6, 0, 3.5}));
  for (int i = 0; i < 6; ++i) child(all, cone("Cone" + std::to_string(++cones), {-380.0 + i * 8, 0, -268}));
  // Barrels by the market's square, crates and hay at the farms.
  for (int i = 0; i < 6; ++i) child(all, barrel("Barrel" + std::to_string(++barrels), kMarket + V{14, 0, -26.0 + i * 2.5}));
  for (int f = 0; f < 4; ++f) {
    const V side = kLoad[f] + (f == 0 || f == 1 ? V{12, 0, 12} : V{f == 2 ? -14.0 : 14.0, 0, 10});
    for (int i = 0; i < 4; ++i)
      child(all, crate("FarmCrate" + std::to_string(++crates), side + V{(i % 2) * 1.2, (i / 2) * 0.9, 0}, 0));
    for (int i = 0; i < 3; ++i) child(all, hayBale("HayBale" + std::to_string(++bales), side + V{-6.0, 0, i * 2.0}, 90));
  }
  return all;
}

// A farm beside each load point: barn, silo and a melon field.
json farmsPart() {
  json all = object("Farms");
  const double away[4] = {1, 1, -1, 1};  // which side of its road each farm stands
  for (int f = 0; f < 4; ++f) {
    const V p = kLoad[f];
    const bool alongX = f == 0;  // the west farm's road runs east-west
    const V out = alongX ? V{0, 0, 22 * away[f]} : V{22 * away[f], 0, 0};
    json farm = object("Farm" + std::to_string(f + 1), p + out);
    json barn = object("Barn", {0, 0, 0}, {0, alongX ? 0.0 : 90.0, 0});
    add(barn, boxCollider({14, 8, 10}, kOccluderLayer, {0, 4, 0}));
    child(barn, shownBox("Walls", {0, 4, 0}, {}, {14, 8, 10}, "WallBrick"));
    child(barn, shownBox("Roof", {0, 8.3, 0}, {}, {15, 0.6, 11}, "Roof"));
    child(farm, std::move(barn));
    json silo = object("Silo", alongX ? V{12, 0, 0} : V{0, 0, 12});
    add(silo, hullCollider(prism(2.2, 11, 12), kOccluderLayer));
    json shape = object("Shape", {0, 5.5, 0});
    add(shape, looks("cylinder", {4.4, 11, 4.4}, "Concrete"));
    child(silo, std::move(shape));
    child(farm, std::move(silo));
    const V field = out * 1.9;
    for (int i = 0; i < 12; ++i) {
      json melon = object("Melon" + std::to_string(i + 1), field + V{(i % 4) * 3.0 - 4.5, 0.3, (i / 4) * 3.0 - 3});
      add(melon, looks("sphere", {0.8, 0.6, 0.6}, "Melon"));
      child(farm, std::move(melon));
    }
    child(all, std::move(farm));
  }
  return all;
}

json marketPart() {
  json market = object("Market", kMarket, {0, -90, 0});
  child(market, shownBox("Square", {0, 0.02, 0}, {}, {60, 0.04, 26}, "Pavement"));
  for (int i = 0; i < 5; ++i) {
    json stall = object("Stall" + std::to_string(i + 1), {-24.0 + i * 12, 0, -6});
    add(stall, boxCollider({6, 1, 3}, kOccluderLayer, {0, 0.5, 0}));
    child(stall, shownBox("Counter", {0, 0.5, 0}, {}, {6, 1, 3}, "Crate"));
    child(stall, shownBox("Canopy", {0, 3, 0}, {}, {6.6, 0.15, 3.6}, "Awning"));
    for (int post = 0; post < 2; ++post)
      child(stall, shownBox("Post" + std::to_string(post + 1), {post ? 3.0 : -3.0, 1.5, 1.5}, {}, {0.15, 3, 0.15}, "Bark"));
    child(market, std::move(stall));
  }
  Dice dice(5);
  child(market, building("Hall", {0, 0, -20}, 180, 40, 12, 9, "WallOchre", dice));
  return market;
}

// Stored coins along the streets and country roads, clear of junctions, the farms, the
// market and the cargo run's own way, a little off the centre of the road.
json storedCoins() {
  json all = object("StoredCoins");
  const std::vector<std::string> along = {"HighStreet", "Avenue",    "NorthStreet", "SouthStreet", "WestStreet",
                                          "MarketLane", "WestRoad",  "NorthRoad",   "EastRoad",    "RoundaboutNorth"};
  int n = 0;
  for (int pass = 0; n < 30 && pass < 4; ++pass)
    for (const std::string& name : along) {
      for (const Road& r : roads()) {
        if (r.name != name || n >= 30) continue;
        const double total = lineLength(r.line);
        const double s = total * (0.2 + 0.2 * pass) + 7;
        const Station st = stationAt(r.line, s);
        // The cargo run leaves down the avenue's south half: no coins there. The high street's
        // ramp stands in its east half: its coins keep to the west half.
        if ((name == "HighStreet" && st.at.x > -20) || (name == "Avenue" && st.at.z < 20)) continue;
        if (nearestOf(st.at, junctions()) < 15 || nearestOf(st.at, cargoSpots()) < 20) continue;
        const double side = (n % 3 - 1) * 2.5;
        ++n;
        json coin = object("Coin" + std::to_string(n), st.at + rightOf(st.heading) * side + V{0, 1, 0});
        coin["tag"] = "coin" + std::to_string(n);
        add(coin, sphereTrigger(1));
        child(coin, coinFace(st.heading));
        child(all, std::move(coin));
      }
    }
  return all;
}

// The machine driver's ways for the cargo run, in two legs, since a piece drops into the
// bed only while the vehicle stands or creeps at the load point. `CargoRoute`: from the spawn
// point (heading east) right into the avenue and down the south spur, stopping just short
// of the farm's load point Load3. `DeliveryRoute`: through the load point, on down
// the spur, left onto the ring road, round its south-east bend and north through the
// market's delivery point.
json cargoRoute() {
  // The driver counts its last point reached 6 m short of it and brakes from there: the
  // last point lies where that braking ends a few metres short of the load point, from
  // which the vehicle creeps on (a piece drops into the bed only of a vehicle at rest or
  // creeping).
  const V last = kLoad[2] + V{0, 0, 14};
  std::vector<V> points{{4, 0, -3}, {2, 0, -10}};
  for (const Station& st : stations(Line{{0, 0, -14}, last}, 15, 6)) points.push_back(st.at);
  if (flatLength(points.back() - last) > 1) points.push_back(last);
  return route("CargoRoute", points);
}

json deliveryRoute() {
  Line way = filleted({kLoad[2] - V{0, 0, 12}, {0, 0, -470}, {120, 0, -470}}, 25, 6);
  // Round the bend the way the ring itself bends.
  const Line bend = filleted({{120, 0, -470}, {330, 0, -470}, {470, 0, -330}, kDeliver + V{0, 0, 12}}, 90, 6);
  way.insert(way.end(), bend.begin() + 1, bend.end());
  std::vector<V> points;
  for (const Station& st : stations(way, 15, 0)) points.push_back(st.at);
  points.push_back(kDeliver + V{0, 0, 12});
  return route("DeliveryRoute", points);
}

}  // namespace

json townFile() {
  json town = object("Town");
  child(town, ground());
  child(town, roadsPart());
  child(town, kerbsPart());
  child(town, roundaboutIsland());
  child(town, buildingsPart());
  child(town, treesPart());
  child(town, farmsPart());
  child(town, marketPart());
  child(town, stuntPark());
  child(town, streetRamp());
  child(town, propsPart());
  child(town, townRoadPoints());
  child(town, worldEdge("WorldEdge", {}, kTownSize, kTownSize));
  return {{"include", {"materials.json"}}, {"templates", {town, storedCoins(), cargoRoute(), deliveryRoute()}}};
}

}  // namespace worldgen
