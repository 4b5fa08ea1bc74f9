/*
 * Turns the action lists of a scene file into resolved Call, Open and Show values at load, and
 * runs them when the button is pressed or released. A pointer going down passes through hold() to
 * press(); a pointer going up passes through release(), which does nothing unless a hold came
 * before. Both lists go through run(), which wraps each action in its own guard. held_ tracks the
 * hold and pressing_ blocks a press from within a press.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/audio.h"
#include "platform/core/fault.h"
#include "platform/core/input_file.h"
#include "platform/core/world.h"

namespace md {

namespace {
// The type of the one component of `o` whose name is `family` and a number, or null.
const TypeInfo* familyMemberOn(const SceneObject& o, const std::string& family) {
  // Stays null until a match is found; several components of the same type still count as one
  // member.
  const TypeInfo* member = nullptr;
  for (const auto& c : o.components()) {
    const std::string& name = c->typeName();
    // For the family "ColorChanger" this lets "ColorChanger2" through to the digit check but not
    // "ColorChanger" itself, which has no number. "ColorChangerX" then fails on its digits.
    if (name.size() <= family.size() || name.compare(0, family.size(), family) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<long>(family.size()), name.end(),
                     [](unsigned char ch) { return std::isdigit(ch); }))
      continue;
    if (member && member != &c->type()) return nullptr;  // two members: which is meant is unclear
    member = &c->type();
  }
  return member;
}

// Keys are tried in the order call, open, show, hide, and the first one present decides, so an
// action with both "call" and "open" is a call. Wiring mistakes throw a LoadError here instead of
// surfacing at the first press.
Button::Action parseAction(const nlohmann::json& j, Resolver& resolver, const TypeRegistry& registry) {
  if (!j.is_object()) throw LoadError("each action must be an object");
  if (j.contains("call")) {
    if (!j["call"].is_string() || !j.contains("op") || !j["op"].is_string())
      throw LoadError("a call action needs \"call\": OBJECT and \"op\": \"Type.Operation\"");
    const std::string op = j["op"].get<std::string>();
    const auto dot = op.find('.');
    if (dot == std::string::npos) throw LoadError("operation '" + op + "' must be written Type.Operation");
    const std::string typeName = op.substr(0, dot);
    const TypeInfo* type = registry.find(typeName);
    // The target is resolved before the type is known to exist, because the family lookup below
    // needs the object's components.
    SceneObject& target = resolver.object(j["call"].get<std::string>());
    // A family's name ("ColorChanger") calls the one member the object carries.
    if (!type) type = familyMemberOn(target, typeName);
    if (!type) throw LoadError("unknown component type '" + typeName + "' in operation '" + op + "'");
    const Operation* operation = type->operation(op.substr(dot + 1));
    if (!operation) throw LoadError(type->name() + " has no operation '" + op.substr(dot + 1) + "'");
    if (!target.get(*type))
      throw LoadError("object '" + target.path() + "' carries no " + type->name() + " for operation '" + op + "'");
    // The type and operation are kept as plain pointers into the registry's data, so they must
    // stay valid as long as the button holds the action.
    return Button::Call{ObjectRef(&target), type, operation};
  }
  if (j.contains("open")) {
    if (!j["open"].is_number_integer()) throw LoadError("an open action needs a build index");
    const auto index = jsonInt32(j["open"]);
    if (!index || *index < 0) throw LoadError("build index " + j["open"].dump() + " is out of range");
    return Button::Open{*index};
  }
  for (const char* key : {"show", "hide"}) {
    if (j.contains(key)) {
      if (!j[key].is_string()) throw LoadError(std::string("a ") + key + " action needs an object name");
      return Button::Show{ObjectRef(&resolver.object(j[key].get<std::string>())), std::string(key) == "show"};
    }
  }
  throw LoadError("unknown action " + j.dump() + " (expected call, open, show or hide)");
}
}  // namespace

void Button::describe(TypeBuilder<Button>& t) {
  t.about("A UI control: a press runs its onPress actions; a held press ends with its onRelease actions.");
  t.field("pressable", &Button::pressable).doc("a press does anything at all");
  t.custom("onPress", [](Button& b, const nlohmann::json& j, Resolver& r) {
    if (!j.is_array()) throw LoadError("expected a list of actions");
    const TypeRegistry& registry = b.world().registry();
    // Reading the field replaces the list instead of adding to it. An error in a later action
    // leaves the ones parsed before it in place.
    b.actions.clear();
    for (const auto& a : j) b.actions.push_back(parseAction(a, r, registry));
  });
  t.doc("actions run in order on a press: {\"call\": OBJECT, \"op\": \"Type.Operation\"}, {\"open\": INDEX}, "
        "{\"show\": OBJECT}, {\"hide\": OBJECT}");
  t.custom("onRelease", [](Button& b, const nlohmann::json& j, Resolver& r) {
    if (!j.is_array()) throw LoadError("expected a list of actions");
    const TypeRegistry& registry = b.world().registry();
    b.releaseActions.clear();
    for (const auto& a : j) b.releaseActions.push_back(parseAction(a, r, registry));
  });
  t.doc("actions, as onPress, run when a held press ends");
  t.op("Press", [](Button& b) { b.press(); }).doc("presses as a player would (nothing when hidden or not pressable)");
}

bool Button::press() {
  if (!isLive() || !pressable) return false;
  // Buttons wired to press each other would otherwise recurse until the stack runs out.
  if (pressing_) throw Fault("pressed again by its own actions");
  // Set only after the checks, so a refused press leaves the flag alone.
  pressing_ = true;
  // Clears the flag on every way out, a throw included; otherwise one failed press would make each
  // later one fault as a press within a press.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{pressing_};
  // A control that does something answers with a click; held pedals (no actions) stay quiet.
  if (!actions.empty()) world().services().audio->startClip("click");
  run(actions, "press");
  return true;
}

bool Button::hold() {
  // A refused press starts no hold, so it causes no release actions later.
  if (!press()) return false;
  held_ = true;
  return true;
}

bool Button::release() {
  if (!held_) return false;
  // Cleared before the actions run, so they see the button as let go, and a release() called from
  // among them returns false.
  held_ = false;
  // pressable is not asked here: a button made unpressable while held still runs its release
  // actions, so what the press began can be ended.
  if (isLive()) run(releaseActions, "release");
  return true;
}

void Button::onPointerDown(const PointerEvent&) { hold(); }

void Button::onPointerUp(const PointerEvent&) { release(); }

void Button::run(const std::vector<Action>& list, const char* step) {
  World& w = world();
  for (const Action& action : list) {
    w.guarded(*this, step, [&] {
      if (const auto* call = std::get_if<Call>(&action)) {
        SceneObject& target = call->target.require();
        Component* c = target.get(*call->type);
        // The check made at load does not cover this: the component may have been removed since.
        if (!c) throw Fault("object '" + target.path() + "' no longer carries " + call->type->name());
        // The called component's own faults carry its own name.
        w.guarded(*c, call->op->name.c_str(), [&] { call->op->call(*c); });
      } else if (const auto* open = std::get_if<Open>(&action)) {
        // The loop carries on after the request, so actions listed after an open are still run.
        w.requestScene(open->index);
      } else if (const auto* show = std::get_if<Show>(&action)) {
        show->target.require().setActive(show->shown);
      }
    });
  }
}

}  // namespace md
