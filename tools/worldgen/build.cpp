/*
 * Builds scene-file JSON for generated scenery out of points, sizes and turns. Component builders
 * return a single JSON value, object() starts a named node, and add() and child() append to it, so
 * larger pieces such as the ground and the world's edge are put together from the inside out and
 * returned by value. Positions and sizes pass through vec(), which rounds each number with num().
 */
#include "tools/worldgen/build.h"

#include <cmath>

namespace worldgen {

double length(V v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
double flatLength(V v) { return std::sqrt(v.x * v.x + v.z * v.z); }
V normalized(V v) {
  const double l = length(v);
  // A zero vector stays zero instead of becoming NaN through a division by zero.
  return l > 0 ? v * (1.0 / l) : V{};
}

V along(double heading) { return {std::sin(rad(heading)), 0, std::cos(rad(heading))}; }
V rightOf(double heading) { return {std::cos(rad(heading)), 0, -std::sin(rad(heading))}; }
// x comes first because headings count from +z towards +x: {1, 0, 0} gives 90.
double headingOf(V d) { return deg(std::atan2(d.x, d.z)); }

// Each turn works on the result of the one before, so their order matters. With e = {0, 90, 0},
// {0, 0, 1} becomes {1, 0, 0}, the same as along(90).
V turned(V e, V v) {
  const double cz = std::cos(rad(e.z)), sz = std::sin(rad(e.z));
  v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
  const double cx = std::cos(rad(e.x)), sx = std::sin(rad(e.x));
  v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
  const double cy = std::cos(rad(e.y)), sy = std::sin(rad(e.y));
  return {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
}

json vec(V v) { return json::array({num(v.x), num(v.y), num(v.z)}); }

json object(const std::string& name, V at, V e) {
  json o = {{"name", name}};
  if (at.x != 0 || at.y != 0 || at.z != 0) o["position"] = vec(at);
  // Tested after rounding, so a turn of 0.0001 degrees writes no rotation; readers must cope with
  // the key being absent.
  if (num(e.x) != 0 || num(e.y) != 0 || num(e.z) != 0) o["rotation"] = vec(e);
  return o;
}

// A missing key starts as null and push_back makes it an array, so an object without components
// has no such key.
void add(json& o, json component) { o["components"].push_back(std::move(component)); }
void child(json& o, json c) { o["children"].push_back(std::move(c)); }

json boxCollider(V size, int32_t layer, V center) {
  json c = {{"type", "BoxCollider"}, {"size", vec(size)}};
  if (layer != kGroundLayer) c["layer"] = layer;
  if (center.x != 0 || center.y != 0 || center.z != 0) c["center"] = vec(center);
  return c;
}

json triggerBox(V size, V center) {
  json c = {{"type", "BoxCollider"}, {"size", vec(size)}, {"isTrigger", true}};
  if (center.x != 0 || center.y != 0 || center.z != 0) c["center"] = vec(center);
  return c;
}

json sphereTrigger(double radius) { return {{"type", "SphereCollider"}, {"radius", num(radius)}, {"isTrigger", true}}; }

json hullCollider(const std::vector<V>& points, int32_t layer) {
  // Starts as an array so that no points give [] and not null.
  json pts = json::array();
  for (V p : points) pts.push_back(vec(p));
  json c = {{"type", "MeshCollider"}, {"vertices", pts}};
  if (layer != kGroundLayer) c["layer"] = layer;
  return c;
}

json rigidBody(double mass) { return {{"type", "RigidBody"}, {"mass", num(mass)}}; }

json looks(const std::string& shape, V size, const std::string& material) {
  return {{"type", "MeshRenderer"}, {"shape", shape}, {"size", vec(size)}, {"material", material}};
}

json solidBox(const std::string& name, V at, V e, V size, const std::string& material, int32_t layer) {
  json o = object(name, at, e);
  add(o, boxCollider(size, layer));
  add(o, looks("box", size, material));
  return o;
}

json shownBox(const std::string& name, V at, V e, V size, const std::string& material) {
  json o = object(name, at, e);
  add(o, looks("box", size, material));
  return o;
}

json flatGround(const std::string& name, V centre, double sizeX, double sizeZ) {
  json g = object(name, centre);
  // A slab with depth, not a surface: a body pushed into the ground by a hard contact is
  // pushed back up, never through to the void below. One piece, so that nothing (a camera's
  // line from a vehicle's root just under its top) meets a seam.
  add(g, boxCollider({sizeX, kGroundDepth, sizeZ}, kGroundLayer, {0, -kGroundDepth / 2, 0}));
  // Centred at -0.5 and 1 m high, so its top is level with the slab's at y = 0.
  json grass = object("Grass", {0, -0.5, 0});
  add(grass, looks("box", {sizeX, 1, sizeZ}, "Grass"));
  child(g, std::move(grass));
  return g;
}

json worldEdge(const std::string& name, V centre, double sizeX, double sizeZ) {
  // Hedges, so the edge reads as the end of the fields rather than a wall on the horizon.
  json edge = object(name, centre);
  const double h = kEdgeWallHeight, t = 1;
  // Moved in by half the thickness, so the outer face lies on the boundary: for sizeZ = 900 the
  // centre is at 449.5 and the wall spans 449 to 450.
  child(edge, solidBox("WallNorth", {0, h / 2, sizeZ / 2 - t / 2}, {}, {sizeX, h, t}, "Leaves", kOccluderLayer));
  child(edge, solidBox("WallSouth", {0, h / 2, -sizeZ / 2 + t / 2}, {}, {sizeX, h, t}, "Leaves", kOccluderLayer));
  child(edge, solidBox("WallEast", {sizeX / 2 - t / 2, h / 2, 0}, {}, {t, h, sizeZ}, "Leaves", kOccluderLayer));
  child(edge, solidBox("WallWest", {-sizeX / 2 + t / 2, h / 2, 0}, {}, {t, h, sizeZ}, "Leaves", kOccluderLayer));
  json kill = object("KillPlane");
  add(kill, {{"type", "KillPlane"}, {"height", -20}, {"tag", "Player"}, {"start", "SpawnPoint"}});
  child(edge, std::move(kill));
  return edge;
}

// Gives 2 * sides points, a bottom and a top corner in turn, starting at +z.
std::vector<V> prism(double radius, double height, int sides) {
  std::vector<V> pts;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * kPi * i / sides;
    pts.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    pts.push_back({radius * std::sin(a), height, radius * std::cos(a)});
  }
  return pts;
}

// Every call advances state_, so adding or reordering draws changes all later numbers. The state
// must not be zero, which the shifts would never leave; the constructor turns seed 0 into 1.
double Dice::in(double lo, double hi) {
  // xorshift32: small, fast and the same everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Dividing by 2^32 keeps the fraction below 1. Seed 1 first gives state 270369, a fraction of
  // about 0.00006.
  return lo + (hi - lo) * (state_ / 4294967296.0);
}

int Dice::pick(int lo, int hi) { return lo + static_cast<int>(in(0, 1) * (hi - lo + 1)) % (hi - lo + 1); }

}  // namespace worldgen
