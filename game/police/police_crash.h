// Police contact: while a police car touches the object this sits on (the player's
// vehicle), the chase wallet charges fines; when a contact ends it pays the chase reward.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class PoliceCrash : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PoliceCrash>& t);

  /// The canvas lookup. It is made when the component is created, which for every object
  /// of a scene comes before any component's before-first-frame step, so it sees the
  /// canvas shown although the chase intro hides it in that first round.
  void onCreate() override;
  /// A police car began to touch: "crash", fines on, chase reward off.
  void onTriggerEnter(md::Collider& other) override;
  /// A police contact ended: "crashexit", chase reward on, fines off.
  void onTriggerExit(md::Collider& other) override;

  md::ObjectRef GameCanvas;

 private:
  /// Sets the wallet's two flags: the chase reward, or the fines.
  void setPenalty(bool fined);
};

}  // namespace game
