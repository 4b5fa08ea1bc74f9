/*
 * Registers the sky's five look fields and a check on the fog distances, so a scene can set them
 * and a bad pair is refused.
 */
#include "platform/render/sky.h"

#include <cmath>

namespace md {

void Sky::describe(TypeBuilder<Sky>& t) {
  t.about("The scene's sky gradient and distance fog (the fog takes the horizon colour).");
  t.field<Color>("top", [](Sky& s) -> Color& { return s.look.top; }).doc("colour of the sky straight up");
  t.field<Color>("horizon", [](Sky& s) -> Color& { return s.look.horizon; }).doc("colour at the horizon, and of the fog");
  t.field<Color>("ground", [](Sky& s) -> Color& { return s.look.ground; })
      .doc("colour below the horizon, where no ground is drawn");
  t.field<float>("fogStart", [](Sky& s) -> float& { return s.look.fogStart; })
      .doc("distance from the camera where fog begins, metres, 0 or more");
  t.field<float>("fogEnd", [](Sky& s) -> float& { return s.look.fogEnd; })
      .doc("distance where the fog hides everything, metres, beyond fogStart");
  t.validate([](const Sky& sky) -> std::string {
    const SkyLook& s = sky.look;
    // The tests are negated because a comparison with NaN is false, so NaN is refused too. An
    // infinite fogEnd would pass fogEnd > fogStart, hence isfinite(); fogStart is below it and so
    // finite as well.
    if (!(s.fogStart >= 0) || !(s.fogEnd > s.fogStart) || !std::isfinite(s.fogEnd))
      return "fields 'fogStart' and 'fogEnd' must satisfy 0 <= fogStart < fogEnd";
    return {};
  });
}

}  // namespace md
