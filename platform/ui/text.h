// A UI text element.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class Text : public Component {
 public:
  /// Scene-file fields:
  ///   "text"  string  what the element shows   default ""
  static void describe(TypeBuilder<Text>& t) { t.field("text", &Text::text); }

  std::string text;
};

}  // namespace md
