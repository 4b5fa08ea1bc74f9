// A pickup coin: pays 100 to whatever touches it, sounds and disappears until the scene
// is opened again.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class Coincash : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Coincash>& t);

  /// Finds the wallet's object.
  void onStart() override;
  /// Pays 100, hides the coin and plays the coin sound, whatever touched it.
  void onTriggerEnter(md::Collider& other) override;

  md::ObjectRef Canvas;
};

}  // namespace game
