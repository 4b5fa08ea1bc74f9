#include "app/desktop/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/core/input_file.h"
#include "platform/render/image_file.h"

namespace app {

namespace {
// SDL falls back to drivers that need no display; a player's window must not land there
// unless they were asked for by name.
bool displayless(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}
}  // namespace

Window::Window(const WindowOptions& options) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  if (options.offscreen && !driverAsked) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // SDL would turn SIGINT and SIGTERM into quit events, which nobody reads off screen: the
  // run could then not be stopped. Off screen they keep their ordinary meaning.
  if (options.offscreen) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // With no display named, asking SDL would only have its drivers complain on the way to
  // the offscreen one: the player gets one line instead.
  auto named = [](const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
  };
  if (!options.offscreen && !driverAsked && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) throw NoDisplay("no display");
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(std::string("no display: ") + SDL_GetError());
    ownsVideo_ = true;
  }
  if (!options.offscreen && displayless(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
    throw NoDisplay("no display");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.offscreen)
    flags |= SDL_WINDOW_HIDDEN;
  else
    flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    const std::string why = SDL_GetError();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("the window cannot be opened: " + why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no OpenGL 3.3 core context: " + why);
  }
  if (!options.iconPath.empty()) setIcon(options.iconPath);
  SDL_GL_MakeCurrent(window_, context_);
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  if (options.fullscreen) setFullscreen(true);
}

void Window::setIcon(const std::string& path) {
  // Read as every image of ours is: a regular file of bounded size, never a FIFO.
  md::ImagePixels image;
  try {
    // The data folder's icons/ may be a link; the icon's own link stays within it.
    if (!md::liesInside(std::filesystem::path(path).parent_path(), path))
      throw std::runtime_error(path + ": not a file inside its folder");
    image = md::loadImageFile(path);
  } catch (const std::exception& e) {
    std::string why = e.what();
    if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
    iconProblem_ = path + ": the window icon cannot be read: " + why;
    return;
  }
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                             image.width * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  } else {
    iconProblem_ = path + ": the window icon cannot be shown: " + SDL_GetError();
  }
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

md::Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::setFullscreen(bool on) {
  // When SDL refuses the switch, `fullscreen_` keeps telling the mode the window is really in.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace app
