/*
 * Hands drags on an area to one operation of one component. The binding is set either from the
 * scene file or by bind(), and holds the target with its type and operation already looked up.
 * onDrag() then finds the component on the target again for each event, applies the player's
 * camera settings and makes the call under that component's guard.
 */
#include "platform/ui/drag_area.h"

#include <nlohmann/json.hpp>

#include "platform/core/fault.h"
#include "platform/core/input_state.h"
#include "platform/core/world.h"
#include "platform/core/player_settings.h"

namespace md {

namespace {
// References take this label by address, so it lives at file level and not inside a function.
const std::string kBindingLabel = "onDrag";
}  // namespace

void DragArea::describe(TypeBuilder<DragArea>& t) {
  t.about("An on-screen area that hands every drag started on it to one bound drag operation.");
  t.custom("onDrag", [](DragArea& area, const nlohmann::json& j, Resolver& resolver) {
    // An explicit null clears the binding, and onDrag() then ignores events.
    if (j.is_null()) {
      area.binding = {};
      return;
    }
    // Exactly these two keys are accepted, so a misspelt or extra key is refused rather than
    // ignored.
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string() || !j.contains("op") || !j["op"].is_string() ||
        j.size() != 2)
      throw LoadError("expected {\"call\": OBJECT, \"op\": \"Type.Operation\"}");
    const std::string op = j["op"].get<std::string>();
    const auto dot = op.find('.');
    if (dot == std::string::npos) throw LoadError("operation '" + op + "' must be written Type.Operation");
    // The type must be named exactly; the family names a Button accepts are not looked up here.
    const TypeInfo* type = area.world().registry().find(op.substr(0, dot));
    if (!type) throw LoadError("unknown component type '" + op.substr(0, dot) + "' in operation '" + op + "'");
    const DragOperation* dragOp = type->dragOperation(op.substr(dot + 1));
    if (!dragOp) throw LoadError(type->name() + " has no drag operation '" + op.substr(dot + 1) + "'");
    SceneObject& target = resolver.object(j["call"].get<std::string>());
    if (!target.get(*type))
      throw LoadError("object '" + target.path() + "' carries no " + type->name() + " for operation '" + op + "'");
    area.binding = {ObjectRef(&target), type, dragOp};
    area.binding.target.setLabel(&kBindingLabel);
  });
  t.doc("{\"call\": OBJECT, \"op\": \"Type.Operation\"}: the drag operation each drag is handed to, e.g. "
        "\"SwipeCamera.OnDrag\"; default none");
}

// Unlike the scene-file path, this does not check that the target carries the component; a missing
// one shows up as a Fault at the first drag.
void DragArea::bind(SceneObject& target, const TypeInfo& type, const std::string& op) {
  const DragOperation* dragOp = type.dragOperation(op);
  if (!dragOp) throw std::logic_error(type.name() + " has no drag operation '" + op + "'");
  binding = {ObjectRef(&target), &type, dragOp};
  binding.target.setLabel(&kBindingLabel);
}

void DragArea::onDrag(const DragEvent& event) {
  if (!binding.op) return;
  SceneObject& target = binding.target.require();
  Component* c = target.get(*binding.type);
  if (!c) throw Fault("object '" + target.path() + "' no longer carries " + binding.type->name());
  // The player's drag sensitivity and inversion apply to every drag the area hands on.
  DragEvent scaled = event;
  // Without player settings the drag goes on unscaled.
  if (const PlayerSettings* p = world().services().playerSettings) {
    // Sensitivity 0.5 with inversion on gives k = -0.5, so a delta of (10, -4) is handed on as
    // (-5, 2).
    const float k = p->number("camera.dragSensitivity") * (p->flag("camera.invertDrag") ? -1.0f : 1.0f);
    scaled.delta = {event.delta.x * k, event.delta.y * k};
  }
  // The bound component's own faults carry its own name.
  world().guarded(*c, binding.op->name.c_str(), [&] { binding.op->call(*c, scaled); });
}

}  // namespace md
