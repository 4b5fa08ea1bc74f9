// The desktop renderer: draws a finished frame of the world with OpenGL 3.3 core. At the
// render-snapshot step it gathers the shown meshes (drawn between physics steps), casts the
// sun's shadows (the still world's into a cached map, what moves into a small one each
// frame), and draws each camera's view (sky, lit meshes, headlights, fog) into its viewport,
// a rear-view camera into the shown mirror frame (MirrorFrame), then the UI on
// top (panels, images, button states, text baked at its exact pixel size). Meshes are drawn
// instanced, one draw call per mesh and pass. Needs a current OpenGL context for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/layout.h"

namespace md {

struct RendererOptions {
  std::string dataDir;  ///< folder holding models/ and images/
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";  ///< DejaVuSans.ttf and DejaVuSans-Bold.ttf
  /// Shadows: 0 none, 1 low, 2 medium, 3 high (the maps' resolutions, docs/rendering.md).
  int shadowQuality = 3;
  /// Anti-aliasing samples a pixel (multisampling); 0 or 1: none. Capped by the driver's most.
  /// kAutoSamples: 4 on a graphics card, none on a software renderer (Mesa's llvmpipe), where
  /// every sample is paid for on the CPU.
  int msaaSamples = 0;
  static constexpr int kAutoSamples = -1;
  bool headlights = true;  ///< vehicles' Headlights light what is ahead of them
  bool skidMarks = true;   ///< wheels' WheelTrail marks are drawn
  bool dust = true;        ///< wheels' WheelTrail dust is drawn
};

/// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;     ///< meshes drawn (each camera counted)
  int triangles = 0;
  int shadowPasses = 0;  ///< shadow maps drawn this frame (the still world's is drawn again only when it changed)
  double gatherMs = 0;   ///< CPU: reading the world and the layout
  double drawMs = 0;     ///< CPU: issuing GL calls, up to glFinish when asked
};

class Renderer : public RenderSystem {
 public:
  /// Builds shaders, meshes and fonts; throws std::runtime_error naming what failed.
  explicit Renderer(RendererOptions options);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The size of the framebuffer drawn into, pixels.
  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  /// Draws the world into the current framebuffer.
  void snapshot(World& world, float interpolation) override;
  /// Shadows (0 none to 3 high) and anti-aliasing samples (or kAutoSamples), as in RendererOptions; takes effect at the next frame.
  void setQuality(int shadowQuality, int msaaSamples);
  /// The shadow quality drawn with (0 none to 3 high).
  int shadowQuality() const { return shadowQuality_; }
  /// Anti-aliasing samples a pixel drawn with (0: none), after the driver's cap and `auto`.
  int msaaSamples() const;
  /// Shakes the view for `seconds` (a vibration on a device without one).
  void shake(float seconds);
  /// The control the mouse is over (drawn highlighted); null for none.
  void setHovered(SceneObject* object) { hovered_ = ObjectRef(object); }
  /// Waits for the GPU in snapshot() so drawMs includes it (benchmarks).
  void setFinishEachFrame(bool on) { finish_ = on; }
  const RenderStats& stats() const { return stats_; }
  /// The UI layout of the last frame drawn.
  const UiLayout& layout() const { return layout_; }
  /// The framebuffer's pixels, RGBA, top row first (screenshots and pixel checks).
  std::vector<uint8_t> readPixels() const;

 private:
  struct Impl;
  struct Frame;
  struct View;
  // The stages of a frame, in their order.
  void gatherStage(Frame& f);
  void shadowStage(Frame& f);
  void mirrorStage(Frame& f);
  void viewStage(Frame& f);
  void uiStage(Frame& f);
  void drawView(Frame& f, const View& v, int x, int y, int w, int h);
  void beginTarget();
  void endTarget();

  std::unique_ptr<Impl> impl_;
  UiLayout layout_;
  RenderStats stats_;
  ObjectRef hovered_;
  int width_ = 1280, height_ = 720;
  bool finish_ = false;
  int shadowQuality_ = -1;  // none built yet
};

}  // namespace md
