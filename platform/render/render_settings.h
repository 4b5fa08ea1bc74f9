// The renderer's settings ("render.shadows", "render.msaa", "render.effects.headlights";
// docs/settings.md), read into
// its options. Each is checked: a value of the wrong form is refused with the setting named.
#pragma once

#include "platform/render/renderer.h"
#include "platform/core/settings.h"

namespace md {

/// Sets `options`' shadow quality, multisampling and effects from `settings`; a setting left out keeps
/// the option as it is. Throws std::runtime_error naming the setting and the value refused.
void readRenderSettings(const Settings& settings, RendererOptions& options);

}  // namespace md
