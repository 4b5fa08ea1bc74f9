/*
 * Wraps an offscreen window and a renderer so that a picture can be drawn, sampled and written
 * without a display. The constructor opens the window first because the renderer needs its GL
 * context. draw() reads the finished picture back into pixels_, and pixel() and save() work from
 * that copy, so they show the world as it was at the last draw.
 */
#include "app/runner/screen.h"

#include <charconv>
#include <stb_image_write.h>
#include <stdexcept>

#include "app/desktop/window.h"
#include "app/host/game_host.h"
#include "platform/core/output_file.h"
#include "platform/render/renderer.h"

namespace app {

Screen::Screen(int width, int height) : width_(width), height_(height) {
  WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.offscreen = true;
  wo.vsync = false;
  try {
    window_ = std::make_unique<Window>(wo);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("--render: ") + e.what());
  }
  md::RendererOptions ro;
  ro.dataDir = dataDir();
  ro.fontDir = fontDir();
  renderer_ = std::make_unique<md::Renderer>(ro);
  renderer_->setSize(width, height);
}

Screen::~Screen() {
  renderer_.reset();  // its GL objects go while the context still exists
  window_.reset();
}

void Screen::draw(md::World& world, md::SceneObject* hovered) {
  renderer_->setHovered(hovered);
  renderer_->snapshot(world, world.time().interpolation);
  pixels_ = renderer_->readPixels();
}

Rgb Screen::pixel(int x, int y) const {
  // Before the first draw, or outside the picture, the answer is black.
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void Screen::save(const std::string& path) const {
  // Asked first because stbi_write_png reports failure only as 0, without a reason.
  const std::string problem = md::outputFileProblem(path);
  if (!problem.empty()) throw std::runtime_error("screenshot " + path + " cannot be written: " + problem);
  if (pixels_.empty() || !stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4))
    throw std::runtime_error("screenshot " + path + " cannot be written");
}

void parseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  auto number = [&](std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole part must be used up: "720p" parses as 720 but leaves "p" and is refused.
    return ec == std::errc() && end == s.data() + s.size() && out >= 16 && out <= 8192;
  };
  // The width is stored before the height is looked at, so a throw can leave the outputs changed.
  if (x == std::string::npos || !number(std::string_view(text).substr(0, x), width) ||
      !number(std::string_view(text).substr(x + 1), height))
    throw std::invalid_argument("size '" + text + "' must be WIDTHxHEIGHT, each 16 to 8192 (e.g. 1280x720)");
}

}  // namespace app
