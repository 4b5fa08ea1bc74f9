// The renderer's settings ("render.shadows", "render.msaa", "render.effects.headlights";
// docs/settings.md), read into its options. Each is checked: a value of the wrong form is
// refused with the setting named. The player's own choices (the settings screen) win over
// the shipped ones, at the start and whenever they change.
#pragma once

#include "platform/render/renderer.h"
#include "platform/core/player_settings.h"
#include "platform/core/settings.h"

namespace md {

/// Sets `options`' shadow quality, multisampling and effects from `settings`; a setting left out keeps
/// the option as it is. Throws std::runtime_error naming the setting and the value refused.
void readRenderSettings(const Settings& settings, RendererOptions& options);

/// Sets `options`' shadow quality and multisampling from what the player set ("render.shadows", "render.msaa").
void readPlayerRenderSettings(const PlayerSettings& player, RendererOptions& options);

/// Keeps a renderer drawing with the player's shadow and anti-aliasing choices over `shipped`.
class RenderQualityFollower {
 public:
  RenderQualityFollower(const PlayerSettings& player, Renderer& renderer, RendererOptions shipped);
  /// Applies the player's choices when they changed since the last call (once a frame).
  void follow();

 private:
  const PlayerSettings& player_;
  Renderer& renderer_;
  RendererOptions shipped_;
  int applied_;
};

}  // namespace md
