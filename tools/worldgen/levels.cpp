// The five levels: tracks in the sky, from the start platform at the origin (heading +z)
// to the finish, over nothing: a vehicle that drives off falls to the kill plane and is put
// back at the last checkpoint it passed. A track is written as a drive: straights, bends,
// climbs, jumps over gaps, narrowing bridges; the turtle that follows the drive lays the
// slabs, rails, checkpoints, coins and the automatic driver's waypoints.
#include <algorithm>
#include <cmath>

#include "tools/worldgen/roads.h"
#include "tools/worldgen/world.h"

namespace worldgen {

namespace {

struct Run {
  Line line;
  double width;
  bool rails;
};

struct Mark {
  V at;
  double heading;
  double width;
};

class Turtle {
 public:
  Turtle(double width, bool rails) { runs_.push_back({{pos_}, width, rails}); }

  /// Drives `len` metres ahead, climbing `rise` on an eased slope.
  void straight(double len, double rise = 0) {
    const int n = std::max(1, static_cast<int>(std::ceil(len / (rise == 0 ? len : 8.0))));
    const V start = pos_;
    for (int i = 1; i <= n; ++i) {
      const double f = static_cast<double>(i) / n;
      const double eased = rise == 0 ? 0 : f * f * (3 - 2 * f);
      pos_ = start + along(heading_) * (len * f) + V{0, rise * eased, 0};
      point();
    }
  }
  /// Drives a bend of `turn` degrees (right when positive) on `radius`, climbing `rise`.
  void bend(double turn, double radius, double rise = 0) {
    const double side = turn > 0 ? 1 : -1;
    const V centre = pos_ + rightOf(heading_) * (side * radius);
    const double h0 = heading_;
    const V start = pos_;
    const int n = std::max(2, static_cast<int>(std::ceil(std::abs(turn) / 7.5)));
    for (int i = 1; i <= n; ++i) {
      const double f = static_cast<double>(i) / n;
      heading_ = h0 + turn * f;
      const V flat = centre - rightOf(heading_) * (side * radius);
      pos_ = {flat.x, start.y + rise * f, flat.z};
      point();
    }
  }
  /// A ramp `len` long rising `height`, then a gap of `gap` metres; the track goes on
  /// `drop` metres below the ramp's top.
  void jump(double len, double height, double gap, double drop) {
    const V base = pos_;
    pos_ = base + along(heading_) * len + V{0, height, 0};
    point();
    const double w = runs_.back().width;
    const bool r = runs_.back().rails;
    pos_ = pos_ + along(heading_) * gap - V{0, drop, 0};
    runs_.push_back({{pos_}, w, r});
    route_.push_back(pos_);
  }
  /// The track changes to `width` (and rails) from here.
  void narrow(double width, bool rails) { runs_.push_back({{pos_}, width, rails}); }
  void checkpoint() { checkpoints_.push_back({pos_, heading_, runs_.back().width}); }
  /// A coin `offset` metres right of the centre (left when negative).
  void coin(double offset) { coins_.push_back({pos_ + rightOf(heading_) * offset + V{0, 1, 0}, heading_, 0}); }
  void finish() { finish_ = {pos_, heading_, runs_.back().width}; }

  const std::vector<Run>& runs() const { return runs_; }
  const std::vector<Mark>& checkpoints() const { return checkpoints_; }
  const std::vector<Mark>& coins() const { return coins_; }
  const Mark& finishMark() const { return finish_; }
  const std::vector<V>& route() const { return route_; }
  double lowest() const {
    double y = 0;
    for (const Run& r : runs_)
      for (V p : r.line) y = std::min(y, p.y);
    return y;
  }

 private:
  void point() {
    runs_.back().line.push_back(pos_);
    if (route_.empty() || flatLength(pos_ - route_.back()) >= 10) route_.push_back(pos_);
  }
  V pos_{0, 0, 0};
  double heading_ = 0;
  std::vector<Run> runs_;
  std::vector<Mark> checkpoints_;
  std::vector<Mark> coins_;
  Mark finish_;
  std::vector<V> route_;
};

void drive(int level, Turtle& t) {
  switch (level) {
    case 1:  // wide and gentle: long bends, one low hill
      t.straight(50);
      t.coin(0);
      t.straight(40);
      t.bend(60, 80);
      t.coin(-4);
      t.straight(50);
      t.checkpoint();
      t.bend(-90, 70);
      t.straight(40);
      t.coin(0);
      t.straight(70, 5);
      t.coin(4);
      t.straight(70, -5);
      t.checkpoint();
      t.bend(40, 90);
      t.coin(0);
      t.straight(60);
      t.finish();
      t.straight(60);
      break;
    case 2:  // tighter bends and a first small jump
      t.straight(40);
      t.coin(0);
      t.bend(90, 45);
      t.straight(30);
      t.coin(3);
      t.bend(-90, 40);
      t.checkpoint();
      t.straight(50);
      t.jump(12, 1.2, 7, 1.6);
      t.straight(25, -0.6);
      t.coin(0);
      t.straight(20);
      t.checkpoint();
      t.bend(-120, 40);
      t.coin(-3);
      t.straight(40, 4);
      t.bend(60, 50);
      t.coin(0);
      t.straight(50, -4);
      t.finish();
      t.straight(60);
      break;
    case 3:  // hairpins, hills and a narrow bridge
      t.straight(40);
      t.bend(-60, 50);
      t.coin(0);
      t.straight(40, 8);
      t.bend(180, 24);
      t.coin(3);
      t.straight(40, -4);
      t.checkpoint();
      t.bend(-180, 24);
      t.straight(30);
      t.narrow(6, true);
      t.coin(0);
      t.straight(70);
      t.narrow(10, false);
      t.checkpoint();
      t.straight(20);
      t.bend(90, 35, -4);
      t.coin(-3);
      t.straight(40, 6);
      t.straight(40, -6);
      t.coin(0);
      t.bend(-45, 60);
      t.finish();
      t.straight(60);
      break;
    case 4:  // chicanes, two jumps and a rail-less bridge
      t.straight(40);
      for (int i = 0; i < 3; ++i) {
        t.bend(45, 30);
        t.bend(-45, 30);
        if (i == 1) t.coin(0);
      }
      t.checkpoint();
      t.straight(40);
      t.jump(12, 1.5, 10, 2.5);
      t.straight(25, -1);
      t.coin(2.5);
      t.bend(90, 40);
      t.checkpoint();
      t.straight(30);
      t.narrow(5, false);
      t.coin(0);
      t.straight(60);
      t.narrow(9, false);
      t.straight(20);
      t.checkpoint();
      t.straight(30);
      t.jump(12, 1.5, 12, 3);
      t.straight(30, -1);
      t.coin(-2.5);
      t.bend(-90, 35);
      t.straight(40);
      t.finish();
      t.straight(60);
      break;
    default:  // the sky route: a spiral climb, a long jump, narrow bridges on bends
      t.straight(40);
      t.coin(0);
      t.bend(270, 36, 16);
      t.checkpoint();
      t.straight(50);
      t.coin(2);
      t.jump(14, 1.8, 14, 3);
      t.straight(30, -1.5);
      t.checkpoint();
      t.narrow(4.5, false);
      t.bend(-60, 45);
      t.coin(0);
      t.straight(40);
      t.bend(60, 45);
      t.narrow(8, false);
      t.checkpoint();
      t.straight(30);
      t.bend(-120, 30, -6);
      t.coin(-2);
      t.straight(40, -6);
      t.jump(10, 1.2, 9, 2);
      t.straight(30);
      t.coin(0);
      t.finish();
      t.straight(60);
      break;
  }
}

json arch(const std::string& name, const Mark& m, const std::string& material) {
  json a = object(name);
  for (int side : {-1, 1})
    child(a, shownBox("Post" + std::string(side < 0 ? "L" : "R"), {side * (m.width / 2 + 0.6), 2.5, 0}, {}, {0.4, 5, 0.4},
                      material));
  child(a, shownBox("Banner", {0, 5.2, 0}, {}, {m.width + 1.6, 0.8, 0.3}, material));
  return a;
}

}  // namespace

namespace {

// Each level looks its own: the track's surface, its start platform, rails and end wall, and
// the sea under it.
struct Theme {
  const char* track;
  const char* platform;
  const char* rails;
  const char* sea;
};
constexpr Theme kThemes[] = {
    {"Asphalt", "Concrete", "RailRed", "Water"},           // meadow
    {"TrackSand", "Sandstone", "RailOrange", "SeaTeal"},   // desert
    {"TrackSlate", "Moss", "RailGreen", "SeaForest"},      // forest
    {"TrackIce", "Snow", "RailBlue", "SeaIce"},            // ice
    {"TrackBasalt", "Obsidian", "RailGold", "Lava"},       // lava
};

}  // namespace

json levelFile(int level) {
  const double widths[] = {14, 12, 10, 9, 8};
  const Theme& theme = kThemes[level - 1];
  Turtle t(widths[level - 1], level <= 2);
  drive(level, t);
  const std::string stem = "Level" + std::to_string(level);

  json track = object(stem + "Track");
  // Its top 5 mm under the road's start, which lies on it: coplanar faces flicker in stripes.
  child(track, solidBox("StartPlatform", {0, -0.255, -4}, {}, {widths[level - 1] + 6, 0.5, 20}, theme.platform, kGroundLayer));
  int n = 0;
  for (const Run& r : t.runs()) {
    if (r.line.size() < 2) continue;
    ++n;
    StripStyle style{r.width, 0.5, theme.track, true, kGroundLayer};
    child(track, strip("Run" + std::to_string(n), r.line, style));
    if (r.rails) {
      EdgeStyle rail{r.width / 2, 0.3, 0.7, theme.rails, kOccluderLayer};
      child(track, edges("Rails" + std::to_string(n), r.line, rail));
    }
  }
  n = 0;
  for (const Mark& m : t.checkpoints()) {
    json cp = object("Checkpoint" + std::to_string(++n), m.at, {0, m.heading, 0});
    add(cp, triggerBox({m.width, 4, 2}, {0, 2, 0}));
    add(cp, {{"type", "Checkpoint"}});
    child(cp, arch("Arch", m, "Checkpoint"));
    child(track, std::move(cp));
  }
  const Mark& f = t.finishMark();
  json finish = object("Finish", f.at + V{0, 2, 0}, {0, f.heading, 0});
  finish["tag"] = "Finish" + std::to_string(level);
  add(finish, triggerBox({f.width + 2, 4, 2}));
  json finishArch = arch("Arch", f, "FinishLine");
  finishArch["position"] = vec({0, -2, 0});
  child(finish, std::move(finishArch));
  child(track, std::move(finish));

  // A wall across the end of the run-out.
  const Run& last = t.runs().back();
  const V end = last.line.back();
  const double endHeading = headingOf(last.line.back() - last.line[last.line.size() - 2]);
  child(track, solidBox("EndWall", end + V{0, 0.75, 0} - along(endHeading) * 0.5, {0, endHeading, 0},
                        {last.width + 2, 1.5, 1}, theme.rails, kOccluderLayer));

  const double killHeight = t.lowest() - 15;
  json kill = object("KillPlane");
  add(kill, {{"type", "KillPlane"}, {"height", num(killHeight)}, {"tag", "Player"}, {"start", "SpawnPoint"}});
  child(track, std::move(kill));
  child(track, shownBox("Sea", {0, killHeight - 5, 200}, {}, {1600, 0.1, 1600}, theme.sea));

  json coins = object(stem + "PickupCoins");
  n = 0;
  for (const Mark& c : t.coins()) {
    json coin = object("PickupCoin" + std::to_string(++n), c.at);
    coin["tag"] = "PickupCoin";
    add(coin, sphereTrigger(1));
    add(coin, {{"type", "Coincash"}});
    child(coin, coinFace(c.heading));
    child(coins, std::move(coin));
  }
  // The driver's way ends just past the finish; the run-out beyond it is room to stop.
  std::vector<V> way;
  for (V p : t.route()) {
    way.push_back(p);
    if (flatLength(p - f.at) < 1) break;
  }
  way.push_back(f.at + along(f.heading) * 10);
  return {{"include", {"materials.json"}}, {"templates", {track, coins, route(stem + "Route", way)}}};
}

}  // namespace worldgen
