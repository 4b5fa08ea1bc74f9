#include "platform/ui/timed_notice.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace md {

namespace {
constexpr const char* kNoticeName = "ScreenNotice";
}

void TimedNotice::describe(TypeBuilder<TimedNotice>& t) {
  t.about("A message on screen that removes its object after a few seconds of unscaled time.");
  t.field("seconds", &TimedNotice::seconds).doc("how long it stays, in seconds");
}

void TimedNotice::onUpdate() {
  shown_ += world().time().unscaledDeltaTime;
  if (shown_ >= seconds) world().remove(object());
}

void showNotice(World& world, const std::string& text, float seconds) {
  for (SceneObject* old : world.objectsNamed(kNoticeName))
    if (!old->removalRequested()) world.remove(*old);
  SceneObject& o = world.createObject(kNoticeName);
  auto& rect = o.add<UIRect>();
  rect.anchor = {0.5f, 1};
  rect.pivot = {0.5f, 1};
  rect.position = {0, -24};
  rect.size = {1100, 44};
  rect.blocksPointer = false;
  o.add<Panel>().color = {0.02f, 0.03f, 0.05f, 0.8f};
  auto& t = o.add<Text>();
  t.text = text;
  t.fontSize = 22;
  o.add<TimedNotice>().seconds = seconds;
}

}  // namespace md
