/*
 * Shows one message at a time on a separate Text object and hides it when a countdown ends. show()
 * starts the countdown in left_, onUpdate() runs it down, and tellPlayer() lets other game code
 * reach the scene's note by name.
 */
#include "game/event_note.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

void EventNote::describe(md::TypeBuilder<EventNote>& t) {
  t.about("A short-lived note of what just happened: shows its Text with a message for a few seconds, then hides "
          "it; a newer message replaces the one shown.");
  t.field("note", &EventNote::note).doc("the Text shown, on an object below this one; required");
  t.field("sound", &EventNote::sound).doc("played with each message; none: silent");
  t.field("message", &EventNote::message).doc("what Show and the start show");
  t.field("atStart", &EventNote::atStart).doc("shows the message when the scene starts (a level's goal)");
  t.field("seconds", &EventNote::seconds).doc("how long a message stays up, 0.5 to 30 seconds of game time");
  t.field("shown", &EventNote::shown).doc("how many messages it has shown");
  t.op("Show", &EventNote::Show).doc("shows the message");
  t.validate([](const EventNote& n) -> std::string {
    if (!n.note.get()) return "field 'note' must name the object with the note's Text";
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(n.seconds >= 0.5f && n.seconds <= 30))
      return "field 'seconds' must be 0.5 to 30, not " + std::to_string(n.seconds);
    if (&n.note->object() == &n.object()) return "field 'note' must be an object below this one, which stays shown";
    return {};
  });
}

void EventNote::onStart() {
  if (atStart)
    Show();
  else if (note && left_ <= 0)  // a message shown before the first frame stays
    note->object().setActive(false);
}

void EventNote::onUpdate() {
  // At zero or below no message is counting down, so the hiding below happens once per message.
  // With 2.5 seconds and frames of 0.5, the fifth update hides it.
  if (left_ <= 0) return;
  left_ -= world().time().deltaTime;
  if (left_ <= 0 && note) note->object().setActive(false);
}

void EventNote::show(const std::string& text) {
  if (!note) return;
  note->text = text;
  note->object().setActive(true);
  // Restarts the countdown instead of extending it, so a newer message gets its full time.
  left_ = seconds;
  ++shown;
  if (sound) sound->play();
}

void EventNote::Show() { show(message); }

void tellPlayer(md::World& world, const std::string& text) {
  // The text is dropped silently when the object, its EventNote or its live state is lacking.
  if (md::SceneObject* o = world.find(kEventNoteName))
    if (auto* n = o->get<EventNote>(); n && n->isLive()) n->show(text);
}

}  // namespace game
