// SDL key codes and game-controller buttons to the input state's key names (docs/input.md).
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <string>

namespace app {

/// The input state's name for a key, or "" for a key the game does not know.
std::string keyName(SDL_Keycode key);
/// The input state's name for a game-controller button (SDL_GameControllerButton), or "".
std::string padButtonName(Uint8 button);

}  // namespace app
