// Police chase: a dual carriageway and a winding country road joined by two sweeping links
// into one loop of about 2.4 km. The player starts on the highway at the origin heading
// east, the police cars behind. Speed zones (triggers across the road, tagged
// "HighwaySpeed" on the highway and "RuralSpeed" on the country road) stand where a radar
// post stands at the roadside: driving into one is speeding.
#include <cmath>

#include "tools/worldgen/roads.h"
#include "tools/worldgen/world.h"

namespace worldgen {

namespace {

constexpr double kHighwayWidth = 14;
constexpr double kRuralWidth = 7;
constexpr double kLinkRadius = 140;

Line highway() { return filleted({{-250, 0, 0}, {250, 0, 0}, {420, 0, 40}, {600, 0, 40}}, 300, 3); }
Line eastLink() { return filleted({{600, 0, 40}, {760, 0, 40}, {760, 0, 320}, {600, 0, 320}}, kLinkRadius, 6); }
Line rural() {
  return filleted({{600, 0, 320}, {480, 0, 320}, {420, 0, 270}, {330, 0, 280}, {250, 0, 350}, {150, 0, 340},
                   {80, 0, 280}, {-20, 0, 300}, {-120, 0, 360}, {-250, 0, 320}},
                  45, 6);
}
Line westLink() { return filleted({{-250, 0, 320}, {-410, 0, 320}, {-410, 0, 0}, {-250, 0, 0}}, kLinkRadius, 6); }

// Where the radars stand: distance along the highway, or along the country road.
const double kHighwayRadars[] = {330, 700};
const double kRuralRadars[] = {150, 520};

json radarPost(const std::string& name, const Station& st, double side) {
  json post = object(name, st.at + rightOf(st.heading) * side, {0, st.heading + (side > 0 ? -90 : 90), 0});
  add(post, boxCollider({0.3, 3, 0.3}, kOccluderLayer, {0, 1.5, 0}));
  child(post, shownBox("Pole", {0, 1.5, 0}, {}, {0.2, 3, 0.2}, "Rail"));
  child(post, shownBox("Box", {0, 3.2, 0}, {}, {0.7, 0.6, 0.5}, "Radar"));
  child(post, shownBox("Lens", {0, 3.2, -0.27}, {}, {0.3, 0.3, 0.05}, "Glass"));
  return post;
}

json zone(const std::string& name, const std::string& tag, const Station& st, double width) {
  json z = object(name, st.at + V{0, 2, 0}, {0, st.heading, 0});
  z["tag"] = tag;
  add(z, triggerBox({width, 4, 8}));
  return z;
}

json laneMarks(const std::string& name, const Line& line) {
  json marks = object(name);
  int n = 0;
  for (const Station& st : stations(line, 12, 6)) {
    const V at = st.at;
    child(marks, shownBox(name + std::to_string(++n), {at.x, 0.035, at.z}, {0, st.heading, 0}, {0.2, 0.01, 4}, "Lane"));
  }
  return marks;
}

// Reflector posts along both verges, seen only: the highway's verges stay open, so a car
// (or a police car cutting across) can leave and join it anywhere.
json markerPosts(const std::string& name, const Line& line, double offset) {
  json posts = object(name);
  int n = 0;
  for (const Station& st : stations(line, 40, 20))
    for (int side : {-1, 1}) {
      const V at = st.at + rightOf(st.heading) * (side * offset);
      json post = object(name + std::to_string(++n), at, {0, st.heading, 0});
      child(post, shownBox("Post", {0, 0.5, 0}, {}, {0.12, 1, 0.12}, "Rail"));
      child(post, shownBox("Reflector", {0, 0.85, 0}, {}, {0.13, 0.12, 0.13}, "Cone"));
      child(posts, std::move(post));
    }
  return posts;
}

json treesAlong(const std::string& name, const Line& line, double halfWidth, uint32_t seed) {
  json all = object(name);
  Dice dice(seed);
  int n = 0;
  for (const Station& st : stations(line, 24, 10))
    for (int side : {-1, 1}) {
      if (dice.in(0, 1) < 0.35) continue;
      const V p = st.at + rightOf(st.heading) * (side * (halfWidth + dice.in(5, 12)));
      // Keep clear of the other roads of the loop and the field between them.
      if (p.z > 60 && p.z < 240 && p.x > -300 && p.x < 700) continue;
      const double h = dice.in(4, 6);
      json t = object(name + std::to_string(++n), p);
      add(t, boxCollider({0.6, h, 0.6}, kOccluderLayer, {0, h / 2, 0}));
      json trunk = object("Trunk", {0, h / 2, 0});
      add(trunk, looks("cylinder", {0.6, h, 0.6}, "Bark"));
      child(t, std::move(trunk));
      json crown = object("Crown", {0, h + 1.6, 0});
      add(crown, looks("sphere", {4.4, 4, 4.4}, "Leaves"));
      child(t, std::move(crown));
      child(all, std::move(t));
    }
  return all;
}

}  // namespace

json chaseFile() {
  json roads = object("ChaseRoads");
  child(roads, flatGround("Ground", {170, 0, 160}, 1300, 900));
  child(roads, worldEdge("WorldEdge", {170, 0, 160}, 1300, 900));
  child(roads, roadPoints("RoadPoints", {highway(), eastLink(), rural(), westLink()}, 10));

  StripStyle hw{kHighwayWidth, 0.02, "Highway", false, kGroundLayer, 0.02};
  child(roads, strip("Highway", highway(), hw));
  child(roads, laneMarks("HighwayLane", highway()));
  child(roads, markerPosts("HighwayPost", highway(), kHighwayWidth / 2 + 1.5));
  StripStyle link{10, 0.02, "Asphalt", false, kGroundLayer, 0.02};
  child(roads, strip("EastLink", eastLink(), link));
  child(roads, strip("WestLink", westLink(), link));
  StripStyle country{kRuralWidth, 0.02, "Asphalt", false, kGroundLayer, 0.02};
  child(roads, strip("RuralRoad", rural(), country));
  child(roads, treesAlong("RuralTree", rural(), kRuralWidth / 2, 11));
  child(roads, treesAlong("LinkTree", eastLink(), 5, 12));

  json zones = object("SpeedZones");
  int n = 0;
  for (double s : kHighwayRadars) {
    const Station st = stationAt(highway(), s);
    ++n;
    child(zones, zone("HighwaySpeedZone" + std::to_string(n), "HighwaySpeed", st, kHighwayWidth));
    child(zones, radarPost("HighwayRadar" + std::to_string(n), st, kHighwayWidth / 2 + 2.5));
  }
  n = 0;
  for (double s : kRuralRadars) {
    const Station st = stationAt(rural(), s);
    ++n;
    child(zones, zone("RuralSpeedZone" + std::to_string(n), "RuralSpeed", st, kRuralWidth));
    child(zones, radarPost("RuralRadar" + std::to_string(n), st, kRuralWidth / 2 + 2));
  }

  // One lap for the automatic driver: the highway's right-hand lane east, the links and the
  // country road back, ending behind the start.
  Line lap = highway();
  for (const Line& part : {eastLink(), rural(), westLink()}) lap.insert(lap.end(), part.begin() + 1, part.end());
  std::vector<V> points;
  for (const Station& st : stations(lap, 15, 265)) {
    const bool onHighway = std::abs(st.at.z) < 60 && st.at.x > -250 && st.at.x < 600;
    points.push_back(st.at + rightOf(st.heading) * (onHighway ? 3.5 : 0));
  }
  for (const Station& st : stations(lap, 15, 15)) {
    if (st.at.x > -20) break;  // round to the start again
    points.push_back(st.at + rightOf(st.heading) * 3.5);
  }
  return {{"include", {"materials.json"}}, {"templates", {roads, zones, route("ChaseRoute", points)}}};
}

}  // namespace worldgen
