// The player's vehicle hit something: raised, at the engine-events step of the frame, when a
// solid contact of the player's vehicle begins hard enough. Handlers are owned by their
// component and removed by it alone (platform/core/event.h).
#pragma once

#include "platform/core/event.h"
#include "platform/physics/collider.h"

namespace md {

class PlayerVehicle;

/// Carries the player's vehicle and the collision as the vehicle heard it.
struct OnPlayerCollision : Event<PlayerVehicle&, const Collision&> {};

}  // namespace md
