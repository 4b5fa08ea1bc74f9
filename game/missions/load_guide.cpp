/*
 * Works the guide out afresh every frame: a search over the load points ends with the nearest one
 * or null, and that one result decides both whether the arrow shows and where this object turns.
 * No result is kept between frames, so a marker shown or hidden elsewhere counts at the next
 * update.
 */
#include "game/missions/load_guide.h"

#include <limits>
#include <string>

#include "game/missions/cargo_names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

void LoadGuide::describe(md::TypeBuilder<LoadGuide>& t) {
  t.about("The way to the load points before a load: while the delivery marker is hidden, shows its arrow and turns "
          "to the nearest shown load point; hidden once there is something to deliver.");
  t.field("arrow", &LoadGuide::arrow).doc("the arrow shown, below this object; required");
  t.validate([](const LoadGuide& g) -> std::string {
    return g.arrow.get() ? std::string() : "field 'arrow' must name the guide's arrow";
  });
}

void LoadGuide::onUpdate() {
  md::SceneObject* shown = arrow.get();
  if (!shown) return;
  const md::SceneObject* deliver = world().find(kDeliverTag);
  const md::SceneObject* nearest = nullptr;
  if (!deliver || !deliver->activeInHierarchy()) {
    float best = std::numeric_limits<float>::max();
    for (int n = 1; n <= kLoadPoints; ++n) {
      const md::SceneObject* load = world().find(loadName(n));
      if (!load || !load->activeInHierarchy()) continue;
      const float d = glm::length(load->position() - object().position());
      // Strictly less, so a tie keeps the lower number: distances 8, 5, 5 pick the second point.
      if (d < best) {
        best = d;
        nearest = load;
      }
    }
  }
  // Runs before the return below, so the arrow is also hidden when no point was found.
  if (shown->activeSelf() != (nearest != nullptr)) shown->setActive(nearest != nullptr);
  if (!nearest) return;
  // Level: the arrow points across the ground, not down at the marker.
  md::Vec3 at = nearest->position();
  at.y = object().position().y;
  object().lookAt(at);
}

}  // namespace game
