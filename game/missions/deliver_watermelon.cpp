/*
 * Turns a cargo piece's contact with the delivery trigger into one payment. onStart overwrites
 * both references from the scene lookup, so values set earlier do not last. onTriggerEnter filters
 * by tag, then by whether the piece is still live, and pays through the wallet bound in onStart.
 */
#include "game/missions/deliver_watermelon.h"

#include "game/missions/cargo_names.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"

namespace game {

void DeliverWatermelon::describe(md::TypeBuilder<DeliverWatermelon>& t) {
  t.about("A cargo piece at the delivery point: pays 10, logs \"Am ajuns la destinatie\" and removes the piece.");
  t.field("moneyclass", &DeliverWatermelon::moneyclass)
      .doc("the wallet paid; replaced before the first frame by the Money on HudCanvas2");
  t.field("HudCanvas2", &DeliverWatermelon::HudCanvas2)
      .doc("the object carrying the wallet; replaced before the first frame by the object named \"HudCanvas2\"");
  t.looksUp(md::Lookup::name(kHudWalletName, "the wallet a delivered piece pays into")
                .mustBeShown()
                .onlyOne()
                .carrying("Money"));
}

void DeliverWatermelon::onStart() {
  HudCanvas2 = world().find(kHudWalletName);
  moneyclass = &walletOn(*HudCanvas2);
}

void DeliverWatermelon::onTriggerEnter(md::Collider& other) {
  if (other.object().tag() != kDeliverTag) return;
  // A piece going already paid: a second contact before the removal pays nothing more.
  if (!object().activeInHierarchy() || object().removalRequested()) return;
  // Requested before the payment, so a further contact finds removalRequested set and stops at the
  // check above: two contacts pay 10, not 20.
  world().remove(object());
  md::callOperation(*moneyclass, "Add10");
  world().log().info(kDeliveredLine);
}

}  // namespace game
