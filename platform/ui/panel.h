// A filled rectangle of UI: a colour, and optionally an image drawn tinted by it. It fills
// its object's rectangle (UIRect). On a Button's object it shows the button's state.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class Panel : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Panel>& t);

  /// True for an image name a scene may give: a PNG file name under images/, no folders.
  static bool isImageName(const std::string& name);

  Color color{1, 1, 1, 1};
  std::string image;
};

}  // namespace md
