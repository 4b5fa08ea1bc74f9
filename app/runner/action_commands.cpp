// Commands that act on the program: store, open, frames, seconds, restart, press, call,
// set, place, rotate, velocity and drive (and `ad`, in ad_commands.cpp).
#include <algorithm>

#include "app/host/machine_driver.h"
#include "app/runner/command_table.h"
#include "app/runner/picture_check.h"
#include "app/runner/screen.h"
#include "app/runner/conditions.h"
#include "app/runner/field_values.h"
#include "app/runner/values.h"
#include "platform/core/world_size.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_ai.h"

namespace app {

namespace {

// Takes three consecutive words from index i as X, Y and Z. Indexing throws past the last word, so
// callers check the word count first: for 'place CAR 1 2 3' the words are CAR 1 2 3 and i = 1
// reads the three numbers.
md::Vec3 vec3At(const Args& a, std::size_t i) {
  return {parseFloat(a[i]), parseFloat(a[i + 1]), parseFloat(a[i + 2])};
}

// The component of `type` on the object `arg` names.
md::Component& componentOfType(Session& s, const std::string& arg, const md::TypeInfo& type) {
  md::SceneObject& o = s.object(arg);
  md::Component* c = o.get(type);
  // The type is a run-time value here, so the componentOn template cannot serve; both give the
  // same wording when the component is missing.
  if (!c) throw ScriptError(describeObject(arg, o) + " carries no " + type.name());
  return *c;
}

// A place is a jump: what rides the object arrives at rest with it.
void placeAt(Session& s, md::SceneObject& o, const md::Vec3& p) {
  if (md::PhysicsWorld* physics = md::PhysicsWorld::in(s.world()))
    physics->teleport(o, p);
  else
    o.setPosition(p);
}

// The value is parsed now, so a bad number is reported while the script is read. The returned
// closure holds its own copies and does not depend on the Args it came from.
Run parseStore(const Args& a) {
  a.expectCount(2, 2);
  const std::string key = a[0];
  const int32_t value = parseInt(a[1]);
  return [key, value](Session& s) {
    // Committed at once, as if the value had been on the device before.
    s.host().store().setInt(key, value);
    s.host().store().commit();
  };
}

Run parseOpen(const Args& a) {
  a.expectCount(1, 1);
  const int32_t index = parseInt(a[0]);
  return [index](Session& s) { s.world().openScene(index); };
}

Run parseFrames(const Args& a) {
  a.expectCount(1, 1);
  const int32_t n = parseCount(a[0]);
  return [n](Session& s) { s.runFrames(n); };
}

// The word count picks the form. No words at all also reach the plain form, where expectCount
// throws the usage.
Run parseSeconds(const Args& a) {
  if (a.size() > 1) {
    // seconds S until CONDITION: stops early once the condition holds.
    if (a[1] != "until") throw ScriptError("usage: " + a.usage);
    const double seconds = parseNonNegative(a[0]);
    // Words 0 and 1 are S and 'until', the rest is the condition: 'seconds 5 until near A B 3'
    // hands over near, A, B and 3. Its shape is checked now, its objects when it is first asked.
    const Condition c = parseCondition(std::vector<std::string>(a.words.begin() + 2, a.words.end()));
    return [seconds, c](Session& s) { s.runSeconds(seconds, [&] { return c.holds(s); }); };
  }
  a.expectCount(1, 1);
  const double seconds = parseNonNegative(a[0]);
  return [seconds](Session& s) { s.runSeconds(seconds); };
}

Run parseRestart(const Args& a) {
  a.expectCount(0, 0);
  return [](Session& s) { s.restart(); };
}

Run parsePress(const Args& a) {
  a.expectCount(1, 1);
  const std::string arg = a[0];
  // A hidden or unpressable button ignores the press, as it would a player's.
  return [arg](Session& s) { componentOn<md::Button>(s, arg, "Button").press(); };
}

// Only the TYPE.OPERATION shape is checked here. The type, its operation and the object's
// component are looked up in that order when the step runs, and the first one missing is the one
// named.
Run parseCall(const Args& a) {
  a.expectCount(2, 2);
  const std::string arg = a[0];
  const auto [typeName, opName] = splitMember(a[1], "TYPE.OPERATION");
  return [arg, typeName, opName](Session& s) {
    const md::TypeInfo& type = requireType(s.world(), typeName);
    const md::Operation* op = type.operation(opName);
    if (!op) throw ScriptError(type.name() + " has no operation '" + opName + "'");
    md::Component& c = componentOfType(s, arg, type);
    s.world().guarded(c, op->name.c_str(), [&] { op->call(c); });
  };
}

Run parseSet(const Args& a) {
  a.expectCount(3, 3);
  const std::string arg = a[0];
  const auto [typeName, fieldName] = splitMember(a[1], "TYPE.FIELD");
  const std::string text = a[2];
  return [arg, typeName, fieldName, text](Session& s) {
    const md::TypeInfo& type = requireType(s.world(), typeName);
    // A type that declares a real field named 'enabled' takes precedence; the component's own flag
    // is reached when it declares none.
    if (fieldName == kEnabledField && !type.field(fieldName)) {
      // The component's own on/off flag, as a scene file's "enabled" sets it.
      componentOfType(s, arg, type).setEnabled(parseBool(text));
      return;
    }
    const md::FieldInfo* field = type.field(fieldName);
    if (!field) throw ScriptError(type.name() + " has no field '" + fieldName + "'");
    md::Component& c = componentOfType(s, arg, type);
    // The text can be read only now, since its meaning depends on the field and the world. Parsing
    // comes before the set, so a bad value throws with the component unchanged.
    const md::FieldValue value = parseFieldValue(s.world(), *field, text);
    field->set(c, value);
    // Drawn fields changed from outside: the renderer reads them again.
    s.world().touch(c.object());
  };
}

// Three words mean 'OBJECT at OTHER', four mean 'OBJECT X Y Z'.
Run parsePlace(const Args& a) {
  a.expectCount(3, 4);
  const std::string arg = a[0];
  if (a.size() == 3) {
    if (a[1] != "at") throw ScriptError("usage: " + a.usage);
    const std::string other = a[2];
    return [arg, other](Session& s) {
      // The target's position is read when the step runs, so the object goes to where OTHER stands
      // then, not where the scene first put it.
      md::SceneObject& target = s.object(other);
      placeAt(s, s.object(arg), target.position());
    };
  }
  const md::Vec3 p = vec3At(a, 1);
  // Written coordinates never change, so a point beyond the world is refused while the script is
  // read, before a step moves anything there.
  if (!md::withinWorld(p)) throw ScriptError(md::beyondWorld(p));
  return [arg, p](Session& s) { placeAt(s, s.object(arg), p); };
}

Run parseRotate(const Args& a) {
  a.expectCount(4, 4);
  const std::string arg = a[0];
  const md::Vec3 e = vec3At(a, 1);
  // Goes through md::euler just as `expect rotation` does, so the same three numbers set a pose
  // and check it.
  return [arg, e](Session& s) { s.object(arg).setRotation(md::euler(e)); };
}

Run parseVelocity(const Args& a) {
  a.expectCount(4, 4);
  const std::string arg = a[0];
  const md::Vec3 v = vec3At(a, 1);
  // Sets the body's velocity outright, in metres per second: 10 0 0 is what `expect speed` reads
  // as 36 km/h.
  return [arg, v](Session& s) { componentOn<md::RigidBody>(s, arg, "RigidBody").setVelocity(v); };
}

// The machine driver takes the wheel (app/host/machine_driver.h).
Run parseDrive(const Args& a) {
  a.expectCount(2, 4);
  const std::string arg = a[0];
  const std::string routeArg = a[1];
  // Speeds left out come from a freshly made VehicleAI, so the defaults are kept in that class
  // alone.
  const float cruise = a.size() > 2 ? parseFloat(a[2]) : md::VehicleAI().cruiseSpeed;
  // The default corner speed is held down to the cruise speed; without the min, a low CRUISE_KMH
  // alone could leave corners faster than the straights. A CORNER_KMH that is written out is
  // passed on as it stands.
  const float corner = a.size() > 3 ? parseFloat(a[3]) : std::min(cruise, md::VehicleAI().cornerSpeed);
  return [arg, routeArg, cruise, corner](Session& s) {
    // takeTheWheel checks the vehicle, the waypoints and the speed ranges; its non-empty answer
    // becomes the script's error.
    const std::string fault = takeTheWheel(s.object(arg), s.object(routeArg), cruise, corner);
    if (!fault.empty()) throw ScriptError(fault);
  };
}

// One command serves two uses: it normally saves the drawn picture, but with compareScreenshots
// set it leaves the saving out and checks the drawing against FILE as an expectation.
Run parseScreenshot(const Args& a) {
  a.expectCount(1, 1);
  const std::string file = a[0];
  return [file](Session& s) {
    Screen& screen = s.drawScreen("screenshot");
    if (!s.options().compareScreenshots) return screen.save(file);
    const std::string why = checkPicture(screen.pixels(), screen.width(), screen.height(), file);
    s.expect(why.empty(), why + "; if the new look is meant, retake the pictures with scripts/screenshots.sh");
  };
}

}  // namespace

// The flag after the usage says whether the transcript tells the step as an action, which is why
// the waits `frames` and `seconds` have false. The table is built at the first call and lives on,
// so the returned reference stays valid.
const std::vector<CommandDef>& actionCommands() {
  static const std::vector<CommandDef> table = {
      {"store", "store KEY VALUE", true, parseStore},
      {"open", "open INDEX", true, parseOpen},
      {"frames", "frames N", false, parseFrames},
      {"seconds", "seconds S [until touching A B | until near A B METRES | until shown OBJECT]", false, parseSeconds},
      {"restart", "restart", false, parseRestart},
      {"press", "press OBJECT", true, parsePress},
      {"call", "call OBJECT TYPE.OPERATION", true, parseCall},
      {"set", "set OBJECT TYPE.FIELD VALUE", true, parseSet},
      {"place", "place OBJECT X Y Z | place OBJECT at OTHER", true, parsePlace},
      {"rotate", "rotate OBJECT X Y Z", true, parseRotate},
      {"velocity", "velocity OBJECT X Y Z", true, parseVelocity},
      {"drive", "drive OBJECT ROUTE [CRUISE_KMH [CORNER_KMH]]", true, parseDrive},
      {"screenshot", "screenshot FILE.png", true, parseScreenshot},
      {"ad",
       "ad ready PLACEMENT yes|no | ad outcome PLACEMENT finished|skipped|failed|other | ad finish | ad skip | "
       "ad load banner|bannerInterstitial succeeds|fails MESSAGE | ad press banner|bannerInterstitial | "
       "ad close bannerInterstitial",
       true, parseAdCommand},
  };
  return table;
}

}  // namespace app
