/*
 * Writes the player's speed to a text on each update, looking the vehicle up afresh every time.
 * Without a player or a rigid body the text becomes empty.
 */
#include "game/hud/speedometer.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace game {

void Speedometer::describe(md::TypeBuilder<Speedometer>& t) {
  t.about("The driving HUD's speedometer: the speed of the vehicle tagged \"Player\" in km/h, every frame.");
  t.field("speedText", &Speedometer::speedText).doc("the Text showing it, e.g. \"42 km/h\"");
}

void Speedometer::onUpdate() {
  const md::SceneObject* player = world().findWithTag("Player");
  const md::RigidBody* body = player ? player->get<md::RigidBody>() : nullptr;
  std::string shown;
  // The length takes in vertical motion too. At 11.7 m/s the product is 42.12, shown as "42 km/h".
  if (body) shown = std::to_string(static_cast<int>(std::lround(glm::length(body->velocity()) * 3.6f))) + " km/h";
  if (speedText->text != shown) speedText->text = shown;
}

}  // namespace game
