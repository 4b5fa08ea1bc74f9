/*
 * Turns police trigger contacts into the wallet's charging mode. Both trigger handlers ignore
 * colliders with other tags and pass through one setter, which writes to the wallet on the canvas
 * found at creation.
 */
#include "game/police/police_crash.h"

#include "game/economy/money.h"
#include "game/police/chase_names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"

namespace game {

void PoliceCrash::describe(md::TypeBuilder<PoliceCrash>& t) {
  t.about("Police contact: fines while a police car touches this object, the chase reward once a contact ends.");
  t.field("GameCanvas", &PoliceCrash::GameCanvas)
      .doc("carries the chase wallet; replaced at creation by the object tagged \"Canvas\"");
  t.looksUp(md::Lookup::tag(kChaseCanvasTag, "the on-screen wallet of the chase").mustBeShown().onlyOne().carrying("Money"));
}

void PoliceCrash::onCreate() { GameCanvas = world().findWithTag(kChaseCanvasTag); }

void PoliceCrash::onTriggerEnter(md::Collider& other) {
  if (other.object().tag() != kPoliceTag) return;
  world().log().info("crash");
  setPenalty(true);
}

void PoliceCrash::onTriggerExit(md::Collider& other) {
  if (other.object().tag() != kPoliceTag) return;
  world().log().info("crashexit");
  // On and off, not counted: any contact ending ends the fines, even while another police
  // car still touches.
  setPenalty(false);
}

void PoliceCrash::setPenalty(bool fined) {
  // The two flags are written as opposites, so fines and reward never run together after a
  // contact: entering gives fines on and reward off, leaving the reverse. Until the first contact
  // the wallet keeps its own values.
  Money& wallet = walletOn(*GameCanvas);
  wallet.policechase = !fined;
  wallet.fines = fined;
}

}  // namespace game
