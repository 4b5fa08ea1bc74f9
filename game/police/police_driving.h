// Releasing a police car: its automatic driving, switched off as the scene loads it, is
// switched on, and from then on the car drives by itself.
#pragma once

namespace md {
class SceneObject;
}

namespace game {

/// Switches on the automatic driving of `car`; a fault naming the car when it has none.
void startDriving(md::SceneObject& car);

}  // namespace game
