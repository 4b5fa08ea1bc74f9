#include "game/progress/tutorial.h"

#include "platform/core/world.h"
#include "platform/store/preference_store.h"

namespace game {

namespace {
const char* const kShownKey = "tutorialshow";
constexpr int32_t kDismissed = 1;
}  // namespace

void Tutorial::describe(md::TypeBuilder<Tutorial>& t) {
  t.field("TutorialGj", &Tutorial::TutorialGj);
  t.field("tutorialshow", &Tutorial::tutorialshow);
  t.op("TutorialDone", &Tutorial::TutorialDone);
}

void Tutorial::onCreate() {
  TutorialGj = world().find("Tutorial");
  tutorialshow = world().store().getInt(kShownKey, 0);
  // Any other stored value counts as never dismissed.
  if (tutorialshow == kDismissed) TutorialGj->setActive(false);
}

void Tutorial::TutorialDone() {
  tutorialshow = kDismissed;
  world().store().setInt(kShownKey, kDismissed);
}

}  // namespace game
