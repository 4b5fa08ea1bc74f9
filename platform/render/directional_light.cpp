/*
 * Exposes the members of the nested Sunlight struct as fields of the component and checks the
 * intensity.
 */
#include "platform/render/directional_light.h"

#include <cmath>

namespace md {

void DirectionalLight::describe(TypeBuilder<DirectionalLight>& t) {
  t.about("The scene's sunlight, shining along its object's forward axis (+z), with the ambient light.");
  using L = DirectionalLight;
  // A member pointer cannot reach into a nested struct, so each accessor returns a reference into
  // light.
  t.field<Color>("color", [](L& l) -> Color& { return l.light.color; }).doc("colour of the sunlight");
  t.field<float>("intensity", [](L& l) -> float& { return l.light.intensity; }).doc("strength of the sunlight, 0 or more");
  t.field<Color>("ambient", [](L& l) -> Color& { return l.light.ambient; })
      .doc("light that reaches every surface, shadowed or not");
  t.field<bool>("shadows", [](L& l) -> bool& { return l.light.shadows; }).doc("objects throw shadows from the sunlight");
  t.validate([](const L& l) -> std::string {
    // NaN fails the first test and infinity the second; 0 is allowed.
    if (!(l.light.intensity >= 0) || !std::isfinite(l.light.intensity)) return "field 'intensity' must be 0 or more";
    return {};
  });
}

}  // namespace md
