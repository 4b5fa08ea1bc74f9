// Where a UI object sits on the screen: a rectangle placed against its parent's rectangle
// (the nearest ancestor with a UIRect, or the whole window), in pixels of a reference
// screen of 1280 x 720 scaled to the window. Screen axes run right and down from the
// window's top-left corner. The layout itself is computed by UiLayout (platform/ui/layout.h).
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class UIRect : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<UIRect>& t);

  Vec2 anchor{0.5f, 0.5f};  ///< point of the parent's rectangle the object hangs from, 0..1
  Vec2 pivot{0.5f, 0.5f};   ///< point of its own rectangle placed there, 0..1
  Vec2 position{0, 0};      ///< offset of the pivot from the anchor, reference pixels
  Vec2 size{160, 48};       ///< width and height, reference pixels
  bool stretch = false;     ///< fills the parent's rectangle; anchor, pivot, position and size unused
  bool blocksPointer = true;  ///< a Panel or Button here takes presses (and hides what lies below)
  bool onTop = false;         ///< a top-level object drawn over every other, whenever it was made
  /// Raises this object and what lies below it by this many drawing layers over its parent's:
  /// higher layers are drawn over lower ones and take presses first, whatever the order of
  /// the objects (a vehicle's controls made after the pause panel stay under it).
  int32_t layer = 0;
};

}  // namespace md
