/*
 * Registers the placement fields and refuses values that the layout arithmetic in UiLayout cannot
 * work with.
 */
#include "platform/ui/ui_rect.h"

#include <cmath>

namespace md {

void UIRect::describe(TypeBuilder<UIRect>& t) {
  t.about("Places a UI object on the screen against its parent's rectangle, in pixels of a 1280 x 720 "
          "reference screen scaled to the window (axes right and down from the top-left corner).");
  t.field("anchor", &UIRect::anchor).doc("point of the parent's rectangle it hangs from: [0, 0] top-left, [1, 1] bottom-right");
  t.field("pivot", &UIRect::pivot).doc("point of its own rectangle placed at the anchor, 0..1 the same way");
  // For example, anchor and pivot [0.5, 1], position [0, -24] and size [1100, 44] on a 1280 x 720
  // window put the pivot at (640, 696) and the top-left corner at (90, 652).
  t.field("position", &UIRect::position).doc("offset of the pivot from the anchor, reference pixels (y down)");
  t.field("size", &UIRect::size).doc("width and height, reference pixels, not negative");
  t.field("stretch", &UIRect::stretch).doc("fills the parent's rectangle (the other placement fields are unused)");
  t.field("blocksPointer", &UIRect::blocksPointer)
      .doc("with a Panel or Button here, presses land on this object instead of what lies below");
  // UiLayout reads this on top-level objects only; on a child it has no effect.
  t.field("onTop", &UIRect::onTop)
      .doc("on a top-level object: drawn over (and pressed before) every object without it, even ones made later "
           "(what the ad services show over a vehicle's own controls)");
  t.field("layer", &UIRect::layer)
      .doc("drawing layers this object and its children stand above their parent's, -1000 to 1000: a higher "
           "layer is drawn over a lower one and takes presses first, whatever the objects' order");
  t.validate([](const UIRect& r) -> std::string {
    // Runs before the size check because NaN compares false with everything and would pass it.
    for (float v : {r.anchor.x, r.anchor.y, r.pivot.x, r.pivot.y, r.position.x, r.position.y, r.size.x, r.size.y})
      if (!std::isfinite(v)) return "every number must be finite";
    if (r.size.x < 0 || r.size.y < 0) return "field 'size' must not be negative";
    // The limit is per object, while layers add up down the tree: two nested objects at 1000 reach
    // 2000, still far below the 100000 of an on-top root.
    if (r.layer < -1000 || r.layer > 1000) return "field 'layer' must be from -1000 to 1000";
    return {};
  });
}

}  // namespace md
