// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy),
// vsync, resizable, windowed or fullscreen. The scenario runner's --render opens a hidden
// one on SDL's offscreen driver (Mesa EGL), so pictures are drawn the same way without a display.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;

namespace app {

/// No display to open a window on (no X server or Wayland compositor reachable).
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  ///< borderless fullscreen on the current display
  bool vsync = true;
  bool offscreen = false;   ///< drawn off screen, never shown (rendering tests, benchmarks)
  std::string title = "Melon Drive";
  std::string iconPath;     ///< a PNG the window shows as its icon; empty: none
};

class Window {
 public:
  /// Opens the window and makes its context current; throws NoDisplay without a display,
  /// std::runtime_error (with SDL's reason) when the window or the context cannot be made.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  /// Size in window coordinates (what pointer positions are in).
  md::Vec2 size() const;
  /// Size of the framebuffer in pixels (what is drawn into).
  void drawableSize(int& width, int& height) const;
  bool fullscreen() const { return fullscreen_; }
  /// Switches between fullscreen and a window.
  void setFullscreen(bool on);
  /// Shows what was drawn.
  void swap();
  /// True when vsync was granted (otherwise the loop paces itself).
  bool vsync() const { return vsync_; }
  /// Why the icon is not shown (naming the file); empty when it is, or none was asked for.
  const std::string& iconProblem() const { return iconProblem_; }

 private:
  void setIcon(const std::string& path);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool ownsVideo_ = false;
  std::string iconProblem_;
};

}  // namespace app
