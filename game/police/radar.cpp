/*
 * Charges a fine when a speed-zone collider touches the radar, then lets a timed routine hide the
 * radar's object. Contacts during the wait are fined as well, because nothing blocks the handler
 * until the object is hidden.
 */
#include "game/police/radar.h"

#include <array>
#include <string>
#include <string_view>

#include "game/economy/money.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr double kSwitchOffDelay = 4.0;
}  // namespace

void Radar::describe(md::TypeBuilder<Radar>& t) {
  t.about("A speed radar: fines 200 on each contact with a speed-zone collider, sounds its siren and switches "
          "itself off 4 s later.");
  t.field("moneyclass", &Radar::moneyclass).doc("the wallet that is charged the fines");
  t.field("policesiren", &Radar::policesiren).doc("the siren played with each fine");
  t.validate([](const Radar& r) -> std::string {
    if (!r.moneyclass.get()) return "field 'moneyclass' must name the wallet's object";
    if (!r.policesiren.get()) return "field 'policesiren' must name the siren's object";
    return {};
  });
}

void Radar::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  // The listed tags differ, so a collider matches at most one and is fined once per contact.
  for (std::string_view zone : Radar::kSpeedZoneTags) {
    if (tag != zone) continue;
    moneyclass->minus200();
    policesiren->play();
    // Every fine starts its own; the first to end hides the radar and ends the rest.
    start(Deactivate());
  }
}

// Contacts at 0 s and 3 s cost 400 in total, and the radar goes at 4 s, not at 7 s.
md::Routine Radar::Deactivate() {
  co_await md::waitSeconds(kSwitchOffDelay);
  object().setActive(false);
}

}  // namespace game
