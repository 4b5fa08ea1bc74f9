// The picture a scenario run sees with --render: an offscreen OpenGL window (SDL's
// offscreen driver on Mesa EGL, no display needed) and the renderer the game uses, drawn on
// demand when a script takes a screenshot or checks pixels, from the world as it stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace md {
class World;
class Renderer;
class SceneObject;
}  // namespace md

namespace app {

class Window;

/// Red, green and blue of one pixel, 0..255.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

class Screen {
 public:
  /// Opens the offscreen window of `width` x `height` pixels; throws std::runtime_error.
  Screen(int width, int height);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Draws `world` now (the control under the mouse highlighted) and keeps the picture.
  void draw(md::World& world, md::SceneObject* hovered);
  /// A pixel of the last picture, from the top-left corner.
  Rgb pixel(int x, int y) const;
  /// The last picture, RGBA rows from the top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Writes the last picture as a PNG file; throws std::runtime_error naming the file.
  void save(const std::string& path) const;
  /// The renderer (draw-call counts for benchmarks).
  md::Renderer& renderer() { return *renderer_; }

 private:
  int width_, height_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<md::Renderer> renderer_;
  std::vector<uint8_t> pixels_;
};

/// Parses "WIDTHxHEIGHT" (e.g. "1280x720", each 16 to 8192); throws std::invalid_argument.
void parseSize(const std::string& text, int& width, int& height);

}  // namespace app
