// The program itself, for the controls that end it (the menus' Quit buttons).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class Application : public Component {
 public:
  /// Its operation is documented at registration (docs/components.md).
  static void describe(TypeBuilder<Application>& t);
  /// Asks the device to end the program after this frame.
  void Quit();
};

}  // namespace md
