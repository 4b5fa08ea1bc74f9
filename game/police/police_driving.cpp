/*
 * Starts a car's automatic driving by enabling its VehicleAI, and throws a fault naming the car if
 * it has none.
 */
#include "game/police/police_driving.h"

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_ai.h"

namespace game {

void startDriving(md::SceneObject& car) {
  auto* driving = car.get<md::VehicleAI>();
  if (!driving) throw md::Fault("police car '" + car.path() + "' carries no VehicleAI");
  driving->setEnabled(true);
}

}  // namespace game
