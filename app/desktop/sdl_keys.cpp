/*
 * Maps SDL key codes and game-controller buttons to name strings through two stateless lookups,
 * where several inputs may share a name and an unlisted one gives an empty string that the caller
 * has to check for.
 */
#include "app/desktop/sdl_keys.h"

namespace app {

std::string keyName(SDL_Keycode key) {
  // SDL gives letter keys their lower-case ASCII codes in one unbroken run, so the offset carries
  // over to capitals: SDLK_c lies 2 past SDLK_a and becomes "C".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  switch (key) {
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_TAB: return "Tab";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return "Shift";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    default: return "";
  }
}

}  // namespace app

namespace app {

// The "Pad" prefix keeps these apart from keyboard names: the D-pad's up is "PadUp", the arrow key
// "Up".
std::string padButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
    default: return "";
  }
}

}  // namespace app
