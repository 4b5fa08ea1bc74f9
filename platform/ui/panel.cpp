/*
 * Registers the panel's scene fields and refuses a bad image name at load, using the same
 * isImageName() test that other code can call.
 */
#include "platform/ui/panel.h"

#include "platform/core/assets.h"

namespace md {

void Panel::describe(TypeBuilder<Panel>& t) {
  t.about("A filled rectangle of UI (its object's UIRect), of a colour, optionally an image tinted by it; on a "
          "Button's object it shows hover, press and not-pressable.");
  t.field("color", &Panel::color).doc("fill colour (alpha 0: invisible, still takes presses)");
  t.field("image", &Panel::image).doc("a PNG file in the data folder's images/ drawn over the rectangle; empty: none");
  t.validate([](const Panel& p) -> std::string {
    // The empty name is let through first, so a panel of plain colour passes validation.
    if (!p.image.empty() && !isImageName(p.image))
      return "field 'image': '" + p.image + "' is not a PNG file name under images/ (letters, digits, '_', '-', '.png')";
    return {};
  });
}

bool Panel::isImageName(const std::string& name) { return isAssetFileName(name, ".png"); }

}  // namespace md
