// A UI text element: what it shows and how. It is drawn inside its object's rectangle
// (UIRect), wrapped at the rectangle's width, centred vertically, at `fontSize` reference
// pixels scaled with the window, so it stays crisp at any size.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class Text : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Text>& t);

  enum class Align { Left, Center, Right };
  /// The alignment `align` names (an unknown name reads as centre; scene files are checked).
  Align alignment() const;

  std::string text;
  float fontSize = 28;
  Color color{1, 1, 1, 1};
  std::string align = "center";
  bool bold = false;
};

}  // namespace md
