/*
 * Turns key, controller and on-screen button state into one DriveControls per frame and hands it
 * to the Vehicle on the same object. Nothing carries over between frames except resetHeld_, which
 * lets a held reset button be told from a fresh press. Disabling clears that memory and the
 * controls.
 */
#include "platform/vehicle/vehicle_input.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle.h"

namespace md {

void VehicleInput::describe(TypeBuilder<VehicleInput>& t) {
  t.about("The player's hands on the Vehicle of its object: keys W/S/A/D, arrows, Space and R (as the player "
          "bound them), a game controller's triggers and stick, and the on-screen driving controls, read every frame.");
  t.field("accelerator", &VehicleInput::accelerator).doc("name of the on-screen Button that acts as W (\"\": none)");
  t.field("brake", &VehicleInput::brake).doc("name of the on-screen Button that acts as S: brake, then reverse");
  t.field("left", &VehicleInput::left).doc("name of the on-screen Button that acts as A: steer left");
  t.field("right", &VehicleInput::right).doc("name of the on-screen Button that acts as D: steer right");
  t.field("handbrake", &VehicleInput::handbrake).doc("name of the on-screen Button that acts as Space: handbrake");
  t.field("reset", &VehicleInput::reset).doc("name of the on-screen Button that acts as R: back on the wheels (on its press)");
}

// An empty name, a name that finds no object and an object without a Button all read as not held.
bool VehicleInput::held(const std::string& control) const {
  if (control.empty()) return false;
  const SceneObject* o = world().find(control);
  const Button* b = o ? o->get<Button>() : nullptr;
  return b && b->isHeld();
}

void VehicleInput::onBeforePhysics() {
  Vehicle* vehicle = object().get<Vehicle>();
  if (!vehicle) return;
  const InputState& in = world().input();
  auto key = [&](const char* a, const char* b) { return in.held(a) || in.held(b); };
  const bool throttle = key("W", "Up") || held(accelerator);
  const bool braking = key("S", "Down") || held(brake);
  const bool toLeft = key("A", "Left") || held(left);
  const bool toRight = key("D", "Right") || held(right);
  DriveControls c;
  // A game controller's triggers and stick add their analog amounts to the keys'.
  c.throttle = std::max(throttle ? 1.0f : 0.0f, std::clamp(in.axisValue("throttle"), 0.0f, 1.0f));
  // The larger of key and trigger counts, not their sum: S held with the trigger at 0.4 gives 1,
  // the trigger alone 0.4.
  c.brake = std::max(braking ? 1.0f : 0.0f, std::clamp(in.axisValue("brake"), 0.0f, 1.0f));
  // Here the amounts do add up: A and D together cancel to 0, and D with the stick at -0.4 gives
  // 0.6.
  c.steer = std::clamp((toRight ? 1.0f : 0.0f) - (toLeft ? 1.0f : 0.0f) + in.axisValue("steer"), -1.0f, 1.0f);
  c.handbrake = in.held("Space") || held(handbrake);
  vehicle->setControls(c);

  // A reset is one press, not a hold: it acts when the key or control goes down.
  const bool resetNow = held(reset);
  if (in.pressed("R") || (resetNow && !resetHeld_)) vehicle->ResetUpright();
  // Stored only after the comparison above, which needs the previous frame's state.
  resetHeld_ = resetNow;
}

void VehicleInput::onDisable() {
  // Otherwise a press made after re-enabling could be taken for the old hold and ignored.
  resetHeld_ = false;
  if (Vehicle* vehicle = object().get<Vehicle>()) vehicle->setControls({});
}

}  // namespace md
