/*
 * Registers the vehicle components under their type names. Vehicle and VehicleAI look up their own
 * type by typeid to find others of their kind, and find none without this registration.
 */
#include "platform/core/registry.h"
#include "platform/vehicle/crash_sound.h"
#include "platform/vehicle/player_vehicle.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"
#include "platform/vehicle/vehicle_input.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace md {

void registerVehicleTypes(TypeRegistry& registry) {
  registry.add<Vehicle>("Vehicle");
  registry.add<CrashSound>("CrashSound");
  registry.add<VehicleWheel>("VehicleWheel");
  registry.add<VehicleInput>("VehicleInput");
  registry.add<VehicleAI>("VehicleAI");
  registry.add<PlayerVehicle>("PlayerVehicle");
}

}  // namespace md
