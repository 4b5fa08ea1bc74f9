/*
 * Builds a message object from a style and lets it count down to its own removal. showNotice is
 * showNote with the default style, and both rely on the object's name to find the message being
 * replaced.
 */
#include "platform/ui/timed_notice.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace md {

void TimedNotice::describe(TypeBuilder<TimedNotice>& t) {
  t.about("A message on screen that removes its object after a few seconds of unscaled time.");
  t.field("seconds", &TimedNotice::seconds).doc("how long it stays, in seconds");
}

void TimedNotice::onUpdate() {
  shown_ += world().time().unscaledDeltaTime;
  // A duration of zero or less removes the object on its first update.
  if (shown_ >= seconds) world().remove(object());
}

void showNotice(World& world, const std::string& text, float seconds) { showNote(world, NoteStyle{}, text, seconds); }

void showNote(World& world, const NoteStyle& style, const std::string& text, float seconds) {
  // The match is by name alone, so a style's name must not be shared with an object that should
  // stay.
  for (SceneObject* old : world.objectsNamed(style.name))
    if (!old->removalRequested()) world.remove(*old);
  SceneObject& o = world.createObject(style.name, style.parent);
  auto& rect = o.add<UIRect>();
  rect.anchor = style.anchor;
  rect.pivot = style.pivot;
  rect.position = style.position;
  rect.size = style.size;
  // Lets presses through to the controls beneath, which the Panel added below would otherwise
  // block.
  rect.blocksPointer = false;
  rect.onTop = !style.parent;  // over the ad screen and the loading screen too
  o.add<Panel>().color = {0.02f, 0.03f, 0.05f, 0.8f};
  auto& t = o.add<Text>();
  t.text = text;
  t.fontSize = style.fontSize;
  t.color = style.color;
  o.add<TimedNotice>().seconds = seconds;
}

}  // namespace md
