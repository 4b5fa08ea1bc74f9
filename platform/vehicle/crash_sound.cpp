/*
 * Listens for player collisions while enabled and starts the clip for those that pass both a speed
 * test and a time test. The handler captures this component, so the subscription has to end when
 * it is disabled.
 */
#include "platform/vehicle/crash_sound.h"

#include <glm/geometric.hpp>

#include "platform/core/audio.h"
#include "platform/core/world.h"
#include "platform/vehicle/player_vehicle.h"

namespace md {

void CrashSound::describe(TypeBuilder<CrashSound>& t) {
  t.about("Plays the \"crash\" clip when the player's vehicle hits something hard enough (the player-collision "
          "event), at most once per gap.");
  t.field("minSpeed", &CrashSound::minSpeed).doc("m/s of relative speed below which an impact is silent");
  t.field("gap", &CrashSound::gap).doc("seconds from one crash sound to the next at the earliest");
  t.field("crashes", &CrashSound::crashes).doc("crash sounds played so far");
}

void CrashSound::onEnable() {
  auto& collisions = world().event<OnPlayerCollision>();
  // Keeps a single subscription if enabling runs twice in a row; a second handler would outlive
  // its purpose.
  collisions.unsubscribe(*this);
  collisions.subscribe(*this, [this](PlayerVehicle&, const Collision& collision) {
    const double now = world().time().unscaledTime;
    // With a gap of 0.5, a crash at 10.0 silences a hit at 10.2 but not one at 10.5. Silent hits
    // leave lastAt_ alone, so constant contact cannot postpone the next sound.
    if (glm::length(collision.relativeVelocity) < minSpeed || now - lastAt_ < gap) return;
    lastAt_ = now;
    ++crashes;
    world().services().audio->startClip("crash");
  });
}

void CrashSound::onDisable() { world().event<OnPlayerCollision>().unsubscribe(*this); }

}  // namespace md
