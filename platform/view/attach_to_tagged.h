// Rides on a tagged object: before its first frame the object moves under the first shown
// object with the tag, at a pose given in that object's axes, and stays there (a rear-view
// camera on the roof of whichever vehicle the scene spawned). With no such object it stays
// where the scene put it. Hidden before its first frame, it attaches when first shown.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class AttachToTagged : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<AttachToTagged>& t);

  /// Moves under the tagged object, if there is one.
  void onStart() override;

  std::string tag;
  Vec3 localPosition{0, 0, 0};
  Vec3 localRotation{0, 0, 0};
};

}  // namespace md
