// Marks a camera rig that follows an object in its after-frame step: between physics steps
// the rig's views are drawn carried along with that object's drawn pose (docs/rendering.md),
// so an interpolated vehicle stays still in the view that chases it instead of shaking by up
// to a step's travel at 60 frames a second.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class SmoothFollow : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<SmoothFollow>& t) {
    t.about("On a camera rig that follows an object: its views are drawn carried along with that object "
            "between physics steps.");
    t.field("tag", &SmoothFollow::tag).doc("required: the tag of the object the rig follows (the first shown one)");
    t.looksUp(Lookup::tagInField("tag", "the object the rig follows").onlyOne().whereThereIsOne());
    t.validate([](const SmoothFollow& f) -> std::string {
      if (f.tag.empty()) return "field 'tag' must not be empty";
      return {};
    });
  }

  std::string tag;
};

}  // namespace md
