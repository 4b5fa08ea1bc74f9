/*
 * Plays a list of timed poses onto the object that carries it. On loading, the "keys" parser
 * refuses malformed entries with a LoadError, and the validation asks for strictly rising times,
 * an order poseAt relies on. At run time onEnable notes the game time, and both it and onUpdate
 * call apply, which asks poseAt for the pose at elapsed() and writes it to the object's local
 * position and rotation.
 */
#include "platform/animation/pose_animation.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

namespace {

bool finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The caller must have checked that the key holds `name`: reading a missing entry of a const json
// object is undefined.
Vec3 vectorAt(const nlohmann::json& key, const char* name, std::size_t index) {
  const nlohmann::json& v = key[name];
  if (!v.is_array() || v.size() != 3 || !finite(v[0]) || !finite(v[1]) || !finite(v[2]))
    throw LoadError("key " + std::to_string(index) + ": \"" + name + "\" must be [x, y, z], not " + v.dump());
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

PoseAnimation::Key parseKey(const nlohmann::json& j, std::size_t index) {
  const std::string where = "key " + std::to_string(index);
  if (!j.is_object())
    throw LoadError(where + " must be {\"time\": S, \"position\": [x, y, z], \"rotation\": [x, y, z]}");
  // Runs before the checks for missing entries, so a misspelt "positon" is reported as unknown,
  // not as a missing position.
  for (const auto& [name, value] : j.items())
    if (name != "time" && name != "position" && name != "rotation")
      throw LoadError(where + ": unknown key \"" + name + "\" (expected time, position, rotation)");
  if (!j.contains("time") || !finite(j["time"])) throw LoadError(where + ": \"time\" must be a number of seconds");
  if (!j.contains("position")) throw LoadError(where + ": \"position\" is missing");
  PoseAnimation::Key k;
  k.time = j["time"].get<float>();
  k.position = vectorAt(j, "position", index);
  // Euler degrees, applied as an object's "rotation" is.
  if (j.contains("rotation")) k.rotation = euler(vectorAt(j, "rotation", index));
  return k;
}

}  // namespace

void PoseAnimation::describe(TypeBuilder<PoseAnimation>& t) {
  t.about("A keyframed path of poses, played on game time from the moment the object is switched on.");
  t.custom("keys", [](PoseAnimation& a, const nlohmann::json& j, Resolver&) {
    if (!j.is_array())
      throw LoadError("expected a list of keys {\"time\": S, \"position\": [x, y, z], \"rotation\": [x, y, z]}");
    // Filled apart from the component, so a throw at a later key leaves its keys as they were.
    std::vector<Key> keys;
    for (std::size_t i = 0; i < j.size(); ++i) keys.push_back(parseKey(j[i], i));
    a.keys = std::move(keys);
  });
  t.doc("poses relative to the parent, each {\"time\": seconds after switch-on, \"position\": [x, y, z], "
        "\"rotation\": Euler degrees [x, y, z] (default [0, 0, 0])}; at least one, times 0 or more and rising");
  t.field("loop", &PoseAnimation::loop).doc("starts over after the last key instead of holding its pose");
  t.validate([](const PoseAnimation& a) -> std::string {
    if (a.keys.empty()) return "field 'keys' needs at least one key";
    if (a.keys.front().time < 0) return "field 'keys': key 0 has a negative time";
    // Equal times are refused too: 0, 1, 1 fails at key 2. poseAt divides by the gap between
    // neighbours, which must not be zero.
    for (std::size_t i = 1; i < a.keys.size(); ++i)
      if (!(a.keys[i].time > a.keys[i - 1].time))
        return "field 'keys': key " + std::to_string(i) + " does not come after key " + std::to_string(i - 1);
    return {};
  });
}

void PoseAnimation::onEnable() {
  startedAt_ = world().time().gameTime;
  apply();
}

void PoseAnimation::onUpdate() { apply(); }

double PoseAnimation::elapsed() const { return world().time().gameTime - startedAt_; }

PoseAnimation::Key PoseAnimation::poseAt(double t) const {
  if (keys.empty()) return {};
  const float length = duration();
  // With a last key at 2 s, t = 5 folds to 1. Exactly 2 is not folded and gives the last pose; the
  // length test keeps fmod from dividing by 0.
  if (loop && length > 0 && t > length) t = std::fmod(t, static_cast<double>(length));
  if (t <= keys.front().time) return keys.front();
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // The first key at or after t closes the segment: keys at 0, 1 and 3 with t = 1.5 give the
    // segment from 1 to 3 and f = 0.25.
    if (t > b.time) continue;
    const float f = static_cast<float>((t - a.time) / (b.time - a.time));
    // slerp, not a normalised lerp: the camera turns at an even rate along the segment.
    const Quat r = glm::dot(a.rotation, b.rotation) < 0 ? -b.rotation : b.rotation;
    return {static_cast<float>(t), lerp(a.position, b.position, f), glm::normalize(glm::slerp(a.rotation, r, f))};
  }
  return keys.back();
}

void PoseAnimation::apply() {
  if (keys.empty()) return;  // built in code without keys: nothing to play
  const Key pose = poseAt(elapsed());
  SceneObject& o = object();
  o.setLocalPosition(pose.position);
  o.setLocalRotation(pose.rotation);
}

}  // namespace md
