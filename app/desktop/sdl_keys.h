// SDL key codes to the input state's key names (docs/input.md).
#pragma once

#include <SDL_keycode.h>

#include <string>

namespace app {

/// The input state's name for a key, or "" for a key the game does not know.
std::string keyName(SDL_Keycode key);

}  // namespace app
