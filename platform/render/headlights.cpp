/*
 * Registers the settings of a headlight pair with their descriptions, plus a check that returns
 * the first problem found, or an empty string when the values are usable.
 */
#include "platform/render/headlights.h"

#include <cmath>

namespace md {

void Headlights::describe(TypeBuilder<Headlights>& t) {
  t.about("A vehicle's pair of headlights: two spotlights shining ahead of the object (+z).");
  t.field("offset", &Headlights::offset).doc("midpoint between the two lamps, in the object's axes, metres");
  t.field("spacing", &Headlights::spacing).doc("metres between the two lamps, 0 or more");
  t.field("range", &Headlights::range).doc("metres the light reaches, above 0");
  t.field("angle", &Headlights::angle).doc("half-angle of each lamp's cone, degrees, above 0 and below 90");
  t.field("intensity", &Headlights::intensity).doc("strength of the light, 0 or more");
  t.field("color", &Headlights::color).doc("colour of the light");
  t.validate([](const Headlights& h) -> std::string {
    for (float v : {h.offset.x, h.offset.y, h.offset.z})
      if (!std::isfinite(v)) return "field 'offset' must be finite";
    // The comparison is negated so that NaN, which fails every ordering test, is refused too;
    // infinity would pass it and needs isfinite.
    if (!(h.spacing >= 0) || !std::isfinite(h.spacing)) return "field 'spacing' must be 0 or more";
    if (!(h.range > 0) || !std::isfinite(h.range)) return "field 'range' must be above 0";
    // The upper bound already shuts out infinity, so isfinite is not needed; 89.9 passes, 90 does
    // not.
    if (!(h.angle > 0 && h.angle < 90)) return "field 'angle' must be above 0 and below 90";
    if (!(h.intensity >= 0) || !std::isfinite(h.intensity)) return "field 'intensity' must be 0 or more";
    return {};
  });
}

}  // namespace md
