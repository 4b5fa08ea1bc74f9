// The pieces generated scenery is made of: points and turns in the game's axes (x right,
// y up, z forward; Euler degrees applied about z, then x, then y), and scene objects with
// their colliders and looks, as scene-file JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldgen/json_out.h"

namespace worldgen {

struct V {
  double x = 0, y = 0, z = 0;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double length(V v);
/// Length on the ground (x and z only).
double flatLength(V v);
V normalized(V v);

inline constexpr double kPi = 3.14159265358979323846;
inline double rad(double deg) { return deg * kPi / 180.0; }
inline double deg(double r) { return r * 180.0 / kPi; }

/// The way a heading (degrees, 0 along +z, 90 along +x) points, on the ground.
V along(double heading);
/// The ground direction a quarter turn right of a heading.
V rightOf(double heading);
/// Heading of a ground direction.
double headingOf(V d);
/// `v` turned by Euler degrees `e` (z, then x, then y).
V turned(V e, V v);

/// Physics layers of generated scenery: 0 ground and roads, 1 what hides the view
/// (buildings, walls, trees, rails: the chase view pulls in front of them), 2 small loose props.
enum Layer : int32_t { kGroundLayer = 0, kOccluderLayer = 1, kPropLayer = 2 };

/// A material of the generated world: name and colour.
struct Paint {
  std::string name;
  double r, g, b;
};

json vec(V v);
/// {"name": name} placed at `at`, turned by `e` when not zero.
json object(const std::string& name, V at = {}, V e = {});
/// Appends a component to an object.
void add(json& o, json component);
/// Appends a child object.
void child(json& o, json c);

json boxCollider(V size, int32_t layer = kGroundLayer, V center = {});
json triggerBox(V size, V center = {});
json sphereTrigger(double radius);
/// A convex hull collider around `points`.
json hullCollider(const std::vector<V>& points, int32_t layer);
json rigidBody(double mass);
/// Drawn as `shape` ("box", "cylinder", "sphere", ...) of `size` in `material`.
json looks(const std::string& shape, V size, const std::string& material);

/// A solid box: collider and looks of one size.
json solidBox(const std::string& name, V at, V e, V size, const std::string& material, int32_t layer);
/// A box that is only seen.
json shownBox(const std::string& name, V at, V e, V size, const std::string& material);

/// How deep the ground's slabs reach below its top, metres.
inline constexpr double kGroundDepth = 4;
/// How high the walls round an open world stand.
inline constexpr double kEdgeWallHeight = 3;

/// Flat ground: one solid slab with its top at y = 0 over `sizeX` by `sizeZ` metres round
/// the object (wheel rays and line casts meet a large box exactly), and a grass box to be seen.
json flatGround(const std::string& name, V centre, double sizeX, double sizeZ);

/// The edge of an open world of `sizeX` by `sizeZ` metres round `centre`: walls along its
/// four sides, and a kill plane under it that puts a fallen player's vehicle back on the
/// road (the scene's RoadPoints).
json worldEdge(const std::string& name, V centre, double sizeX, double sizeZ);

/// The corners of a regular prism standing on y = 0 (a round island, a tree trunk, a barrel).
std::vector<V> prism(double radius, double height, int sides);

/// A small seeded random source, the same numbers on every machine.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed ? seed : 1) {}
  /// A number in lo..hi.
  double in(double lo, double hi);
  /// A whole number in lo..hi.
  int pick(int lo, int hi);

 private:
  uint32_t state_;
};

}  // namespace worldgen
