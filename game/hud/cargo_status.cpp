/*
 * Rebuilds the cargo part of the HUD from the world on each update, keeping no counters of its
 * own. onUpdate counts the melon pieces parented under the player, reads the pending pay and looks
 * for the delivery marker; any one of the three shows the panel. Both lines are then written
 * through say, with direction supplying the wording for the bearing.
 */
#include "game/hud/cargo_status.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "game/missions/cargo_names.h"
#include "game/missions/pending_money.h"
#include "game/missions/watermelon.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

namespace {
void say(md::Text& t, const std::string& text) {
  // Assigns only on a change, so a text that stays the same is not written again every frame.
  if (t.text != text) t.text = text;
}

bool under(const md::SceneObject* o, const md::SceneObject* root) {
  // Climbs the parent chain starting at o itself, so root counts as being under root; a null o
  // gives false.
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

void CargoStatus::describe(md::TypeBuilder<CargoStatus>& t) {
  t.about("The driving HUD's cargo lines, shown while there is a load: the watermelons in the bed of the vehicle "
          "tagged \"Player\" and its pending pay, and the distance and direction to the delivery point \"Deliver\".");
  t.field("panel", &CargoStatus::panel).doc("shown while there is a load or pay waiting, hidden otherwise");
  t.field("cargoText", &CargoStatus::cargoText).doc("\"In the bed: 3 watermelons, 130 $ waiting\"");
  t.field("deliveryText", &CargoStatus::deliveryText).doc("\"Delivery: 240 m ahead left\" while the point is shown");
}

std::string CargoStatus::direction(const md::Vec3& from, const md::Vec3& forward, const md::Vec3& to) {
  const md::Vec3 d{to.x - from.x, 0, to.z - from.z};
  const md::Vec3 f{forward.x, 0, forward.z};
  // Height is already dropped, so a point straight above or below also reads "here". The test also
  // keeps zero-length vectors out of normalize, which would divide by zero.
  if (glm::length(d) < 1e-3f || glm::length(f) < 1e-3f) return "here";
  // Our axes: x right, y up, z forward; so a driver facing f has f turned a quarter left of y as right.
  const float ahead = glm::dot(glm::normalize(f), glm::normalize(d));
  const md::Vec3 fn = glm::normalize(f);
  const float right = fn.z * d.x - fn.x * d.z;  // d along (fn.z, 0, -fn.x): x when facing z
  // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents that.
  // Facing +z with the target 3 to the right and 4 ahead, ahead is 0.8, deg about 36.9 and right
  // is 3, giving "ahead right".
  const float deg = std::acos(std::clamp(ahead, -1.0f, 1.0f)) * 57.2958f;
  const char* side = right >= 0 ? "right" : "left";
  if (deg < 20) return "ahead";
  if (deg < 70) return std::string("ahead ") + side;
  if (deg < 110) return side;
  if (deg < 160) return std::string("behind ") + side;
  return "behind";
}

void CargoStatus::onUpdate() {
  const md::SceneObject* player = world().findWithTag("Player");
  const PendingMoney* pay = player ? player->get<PendingMoney>() : nullptr;
  int pieces = 0;
  if (player) {
    const md::TypeInfo* melon = world().registry().find("Watermelon");
    // A piece that fell out is on its way out: its removal is waiting.
    for (md::Component* c : world().componentsOf(*melon))
      if (under(&c->object(), player) && c->runningRoutines() == 0) ++pieces;
  }
  const md::SceneObject* deliver = world().find(kDeliverTag);
  const int waiting = pay ? pay->pendingmoney : 0;
  const bool shown = pieces > 0 || waiting != 0 || deliver != nullptr;
  if (panel->activeSelf() != shown) panel->setActive(shown);
  if (!shown) return;
  say(*cargoText, "In the bed: " + std::to_string(pieces) + (pieces == 1 ? " watermelon, " : " watermelons, ") +
                      std::to_string(waiting) + " $ waiting");
  if (deliver && player) {
    const md::Vec3 at = player->position(), to = deliver->position();
    // Distance over the ground, ignoring height as direction does: offsets of 30 and 40 read 50 m.
    const int metres = static_cast<int>(std::lround(std::hypot(to.x - at.x, to.z - at.z)));
    say(*deliveryText, "Delivery: " + std::to_string(metres) + " m " +
                           direction(at, player->transformDirection({0, 0, 1}), to));
  } else {
    say(*deliveryText, "Delivery: no load point visited yet");
  }
}

}  // namespace game
