/*
 * Builds the conditions that scripts wait for or expect. parseCondition() chooses a form by its
 * first word and exact word count. The closures keep object names instead of objects, so each call
 * looks them up again and sees the world as it is then.
 */
#include "app/runner/conditions.h"

#include "app/runner/object_args.h"
#include "app/runner/script_error.h"
#include "app/runner/values.h"
#include "platform/physics/physics_world.h"

namespace app {

namespace {

Condition touching(const std::string& a, const std::string& b) {
  Condition c;
  c.text = "touching " + a + " " + b;
  c.holds = [a, b](Session& s) {
    const md::SceneObject& x = s.object(a);
    const md::SceneObject& y = s.object(b);
    // Without a physics world the answer is false, not an error. The objects are looked up first,
    // so an unknown name still throws.
    const md::PhysicsWorld* physics = md::PhysicsWorld::in(s.world());
    return physics && physics->touching(x, y);
  };
  c.found = [](Session&) { return std::string("not touching"); };
  return c;
}

Condition near(const std::string& a, const std::string& b, double metres) {
  Condition c;
  c.text = "near " + a + " " + b + " " + formatNumber(metres);
  // Shared by both closures, so the test and its message measure alike: between the objects'
  // positions, not their surfaces. Positions (0,0,0) and (3,0,4) are 5 apart, which satisfies a
  // limit of 5 but not 4.9.
  auto apart = [a, b](Session& s) { return glm::distance(s.object(a).position(), s.object(b).position()); };
  c.holds = [apart, metres](Session& s) { return apart(s) <= metres; };
  c.found = [apart](Session& s) { return formatNumber(apart(s)) + " m apart"; };
  return c;
}

Condition shown(const std::string& a) {
  Condition c;
  c.text = "shown " + a;
  c.holds = [a](Session& s) { return s.object(a).activeInHierarchy(); };
  c.found = [](Session&) { return std::string("hidden"); };
  return c;
}

}  // namespace

Condition parseCondition(const std::vector<std::string>& w) {
  const std::string usage = std::string("usage: ") + kConditionUsage;
  if (w.empty()) throw ScriptError(usage);
  if (w[0] == "touching" && w.size() == 3) return touching(w[1], w[2]);
  if (w[0] == "near" && w.size() == 4) return near(w[1], w[2], parseNonNegative(w[3]));
  if (w[0] == "shown" && w.size() == 2) return shown(w[1]);
  throw ScriptError(usage);
}

}  // namespace app
