/*
 * Registers the text fields with their load checks and turns the align string into an enum. The
 * string is the stored form, and alignment() compares it afresh on each call, so a later change to
 * it shows at the next call.
 */
#include "platform/ui/text.h"

#include <cmath>

namespace md {

void Text::describe(TypeBuilder<Text>& t) {
  t.about("A UI text element, drawn inside its object's rectangle, wrapped at its width and centred vertically.");
  t.field("text", &Text::text).doc("what the element shows (UTF-8; a line break starts a new line)");
  t.field("fontSize", &Text::fontSize).doc("letter height in reference pixels, above 0 and at most 400");
  t.field("color", &Text::color).doc("colour of the letters");
  t.field("align", &Text::align).doc("left, center or right within the rectangle");
  t.field("bold", &Text::bold).doc("drawn in the bold face");
  t.validate([](const Text& x) -> std::string {
    // The negated range also refuses NaN, which fails both comparisons.
    if (!(x.fontSize > 0 && x.fontSize <= 400)) return "field 'fontSize' must be above 0 and at most 400";
    if (x.align != "left" && x.align != "center" && x.align != "right")
      return "field 'align': '" + x.align + "' is not left, center or right";
    return {};
  });
}

Text::Align Text::alignment() const {
  if (align == "left") return Align::Left;
  if (align == "right") return Align::Right;
  return Align::Center;
}

}  // namespace md
