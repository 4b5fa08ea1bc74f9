// A speed radar: each contact with a speed-zone collider costs 200, sounds the siren and
// switches the radar off 4 s later.
#pragma once

#include <array>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"

namespace game {

class Money;

class Radar : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Radar>& t);

  /// The speed-zone colliders' tags, fined alike; no speed is read: the scene decides where
  /// these colliders stand.
  static constexpr std::array<std::string_view, 2> kSpeedZoneTags{"HighwaySpeed", "RuralSpeed"};

  /// A collider tagged "HighwaySpeed" or "RuralSpeed": fine, siren, switch-off step.
  void onTriggerEnter(md::Collider& other) override;

  md::ComponentRef<Money> moneyclass;
  md::ComponentRef<md::AudioSource> policesiren;

 private:
  /// The switch-off step: hides the radar's object 4 s of game time after its fine.
  md::Routine Deactivate();
};

}  // namespace game
