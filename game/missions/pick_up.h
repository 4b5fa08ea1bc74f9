// An object the player picks up by pressing on it: while the press lasts it sits at the hold
// point (tagged "Dest") with its collision and gravity off; on release it drops.
#pragma once

#include "platform/core/component.h"
#include "platform/core/input_state.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class PickUp : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PickUp>& t);

  /// A press: collision and gravity off, at rest at the hold point, a child of "TheDest".
  /// With no hold point shown the press does nothing.
  void onPointerDown(const md::PointerEvent& event) override;
  /// The release: collision and gravity on, back at the top level where it is.
  void onPointerUp(const md::PointerEvent& event) override;
  /// While held, moves to the hold point; then looks the hold point up again.
  void onUpdate() override;

  md::ObjectRef TheDest;
  bool carrying = false;

 private:
  void setColliders(bool on);
};

}  // namespace game
