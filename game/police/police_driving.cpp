#include "game/police/police_driving.h"

#include <string>

#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

namespace {
constexpr const char* kDrivingType = "VehicleAI";
}  // namespace

void startDriving(md::SceneObject& car) {
  md::Component* driving = md::componentOfTypeNamed(car, kDrivingType);
  if (!driving) throw md::Fault("police car '" + car.path() + "' carries no " + kDrivingType);
  driving->setEnabled(true);
}

}  // namespace game
