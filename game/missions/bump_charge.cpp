/*
 * Turns the world's player-collision event into deductions from the pending pay. The subscription
 * lasts while the component is switched on, and each event is narrowed by vehicle, obstacle tag
 * and closing speed. What passes all three lowers the PendingMoney on the same object by one step.
 */
#include "game/missions/bump_charge.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/missions/pending_money.h"
#include "platform/core/fault.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/vehicle/player_vehicle.h"

namespace game {

void BumpCharge::describe(md::TypeBuilder<BumpCharge>& t) {
  t.about("On the player's vehicle: an impact against an obstacle (the player-collision event) costs 10 of the "
          "pending pay (PendingMoney.Minuszece on the same object).");
  t.field("obstacleTag", &BumpCharge::obstacleTag).doc("the tag of the colliders that charge, compared exactly");
  t.field("minImpactSpeed", &BumpCharge::minImpactSpeed)
      .doc("metres per second at which the two sides must close along the contact normal; not negative");
  t.validate([](const BumpCharge& c) {
    // The finite test matters for infinity, which would pass the >= 0 test and then leave no
    // impact fast enough to charge.
    return std::isfinite(c.minImpactSpeed) && c.minImpactSpeed >= 0 ? std::string()
                                                                     : "field 'minImpactSpeed' must be 0 or more";
  });
}

void BumpCharge::onEnable() {
  // The event comes once per impact however many of the vehicle's colliders touch.
  world().event<md::OnPlayerCollision>().subscribe(*this, [this](md::PlayerVehicle& vehicle, const md::Collision& c) {
    // The event belongs to the world, not to this object, so the addresses are compared to leave
    // out another vehicle's impacts.
    if (&vehicle.object() == &object()) impact(c);
  });
}

void BumpCharge::onDisable() { world().event<md::OnPlayerCollision>().unsubscribe(*this); }

void BumpCharge::impact(const md::Collision& collision) {
  if (!collision.other || collision.other->object().tag() != obstacleTag) return;
  // A speed equal to the minimum charges: with the default 3.0, an impact at 2.9 returns here and
  // one at 3.0 goes on.
  if (closingSpeed(collision) < minImpactSpeed) return;
  auto* pending = object().get<PendingMoney>();
  if (!pending) throw md::Fault("object '" + object().path() + "' carries no PendingMoney");
  pending->Minuszece();
}

float BumpCharge::closingSpeed(const md::Collision& collision) {
  // Each normal points towards this side, and the velocity is the other side's relative to
  // this one, so an approach is positive.
  float speed = 0;
  // A relative velocity of (0, 0, 4) against the normals (0, 0, 1) and (0, 1, 0) gives 4 and 0, so
  // the result is 4. Parting sides give negative products and an empty contact list gives none, so
  // both leave the 0 set above.
  for (const md::ContactPoint& p : collision.contacts)
    speed = std::max(speed, glm::dot(collision.relativeVelocity, p.normal));
  return speed;
}

}  // namespace game
