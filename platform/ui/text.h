// A UI text element.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class Text : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Text>& t) {
    t.about("A UI text element.");
    t.field("text", &Text::text).doc("what the element shows");
  }

  std::string text;
};

}  // namespace md
