// The trunk: swaps which of the vehicle's two trunk models, open or closed, is shown.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class DeschidePortbagajul : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<DeschidePortbagajul>& t);

  /// Finds "PortbagajDeschis" and "PortbagajInchis" (a name that finds nothing shown keeps
  /// the reference it had) and hides the open model.
  void onEnable() override;
  /// Opens the trunk: hides the closed model, shows the open one.
  void deschideportbagaj();
  /// Closes the trunk: hides the open model, shows the closed one.
  void inchideportbagaj();

  md::ObjectRef Portbagajinchis;
  md::ObjectRef portbagajdeschis;
};

}  // namespace game
