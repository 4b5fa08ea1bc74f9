// The first-run tutorial panel, hidden for good once the player has dismissed it.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class Tutorial : public md::Component {
 public:
  /// Scene-file fields:
  ///   "TutorialGj"    object        the panel; replaced at creation by the object named
  ///                                 "Tutorial"                               default none
  ///   "tutorialshow"  whole number  copy of the stored "tutorialshow" (1 = dismissed);
  ///                                 replaced at creation                     default 0
  /// Operations: TutorialDone.
  static void describe(md::TypeBuilder<Tutorial>& t);

  /// Hides the panel when the player dismissed it in an earlier scene or run.
  void onCreate() override;

  /// Records the dismissal; the dismiss control hides the panel itself.
  void TutorialDone();

  md::ObjectRef TutorialGj;
  int32_t tutorialshow = 0;
};

}  // namespace game
