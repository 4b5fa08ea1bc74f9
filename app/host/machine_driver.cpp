#include "app/host/machine_driver.h"

#include "platform/core/world.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"
#include "platform/vehicle/vehicle_input.h"

namespace app {

std::string takeTheWheel(md::SceneObject& vehicle, md::SceneObject& route, float cruise, float corner) {
  if (route.children().empty()) return "'" + route.path() + "' has no waypoints (children)";
  if (!vehicle.get<md::Vehicle>()) return "'" + vehicle.path() + "' carries no Vehicle";
  const md::TypeInfo* aiType = vehicle.world().registry().find(typeid(md::VehicleAI));
  if (!aiType) return "no VehicleAI type is registered";
  auto* ai = vehicle.get<md::VehicleAI>();
  if (!ai) ai = static_cast<md::VehicleAI*>(&vehicle.add(*aiType));
  // Switched off while it is set up, so it starts afresh from the first waypoint; a speed it
  // refuses leaves it off and the player's input as it was.
  ai->setEnabled(false);
  ai->target = nullptr;
  ai->targetTag.clear();
  ai->path = &route;
  ai->loop = false;
  ai->cruiseSpeed = cruise;
  ai->cornerSpeed = corner;
  if (std::string fault = aiType->validate(*ai); !fault.empty()) return "VehicleAI: " + fault;
  if (auto* input = vehicle.get<md::VehicleInput>()) input->setEnabled(false);
  ai->setEnabled(true);
  return {};
}

}  // namespace app
