/*
 * Hides a panel at creation once its dismissal is stored. Creation finds the panel and reads the
 * stored number; the done operation writes 1, which a later creation reads back. A store without
 * the key gives 0, which leaves the panel as the scene has it.
 */
#include "game/progress/tutorial.h"

#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {
// Renaming this key would leave dismissals already stored unread, and the panel would come back
// for those players.
const char* const kShownKey = "tutorialshow";
const char* const kPanelName = "Tutorial";
constexpr int32_t kDismissed = 1;
}  // namespace

void Tutorial::describe(md::TypeBuilder<Tutorial>& t) {
  t.about("The first-run tutorial panel, hidden when created once the player has dismissed it.");
  t.field("TutorialGj", &Tutorial::TutorialGj)
      .doc("the panel; replaced by the object named \"Tutorial\" when created");
  t.field("tutorialshow", &Tutorial::tutorialshow)
      .doc("1 = dismissed; replaced by the stored \"tutorialshow\" when created");
  t.op("TutorialDone", &Tutorial::TutorialDone)
      .doc("stores the dismissal; the panel itself is hidden by its control, and from the next creation on");
  t.looksUp(md::Lookup::name(kPanelName, "the tutorial panel").mustBeShown().onlyOne());
}

void Tutorial::onCreate() {
  TutorialGj = world().find(kPanelName);
  tutorialshow = world().store().getInt(kShownKey, 0);
  // Any other stored value counts as never dismissed.
  if (tutorialshow == kDismissed) TutorialGj->setActive(false);
}

void Tutorial::TutorialDone() {
  tutorialshow = kDismissed;
  world().store().setInt(kShownKey, kDismissed);
}

}  // namespace game
