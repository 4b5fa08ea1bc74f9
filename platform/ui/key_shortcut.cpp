#include "platform/ui/key_shortcut.h"

#include "platform/core/fault.h"
#include "platform/core/input_state.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"

namespace md {

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& t) {
  t.about("Presses the Button on its object when a keyboard key goes down.");
  t.field("key", &KeyShortcut::key).doc("the key's name, as docs/input.md lists them (\"C\", \"Escape\", ...)");
  t.validate([](const KeyShortcut& k) -> std::string {
    if (!InputState::isKeyName(k.key)) return "field 'key': '" + k.key + "' is not a key name";
    if (!k.object().get<Button>()) return "the object carries no Button for the shortcut to press";
    return {};
  });
}

void KeyShortcut::onUpdate() {
  InputState& input = world().input();
  if (!input.pressed(key) || input.capturing()) return;
  Button* button = object().get<Button>();
  if (!button) throw Fault("object '" + object().path() + "' carries no Button");
  // Only a press that can act takes the key, and two controls on one key (pause and resume
  // on Escape) share each press: the first that can act takes it.
  if (button->isLive() && button->pressable && input.claim(key)) button->press();
}

}  // namespace md
