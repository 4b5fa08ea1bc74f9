/*
 * Opens and closes SDL game controllers as they come and go, and passes a vibration on to the view
 * shake and each open controller.
 */
#include "app/desktop/desktop_device.h"

#include <SDL.h>

namespace app {

namespace {
// Out of 0xFFFF, so about 62 percent, used for both motors.
constexpr Uint16 kRumbleStrength = 0xA000;
constexpr Uint32 kRumbleMs = 250;
}  // namespace

DesktopDevice::~DesktopDevice() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void DesktopDevice::vibrate() {
  ++vibrations_;
  if (shake_) shake_();
  for (auto& [id, c] : controllers_) SDL_GameControllerRumble(c, kRumbleStrength, kRumbleStrength, kRumbleMs);
}

void DesktopDevice::controllerAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Keyed by instance id because the removal event carries that id, while the added event gives a
  // device index.
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

void DesktopDevice::controllerRemoved(int instanceId) {
  auto it = controllers_.find(instanceId);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
}

}  // namespace app
