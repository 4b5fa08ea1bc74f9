/*
 * Keeps one focused button per menu and turns key presses into a focus move or a button press. A
 * counter shared by all menus stamps each one as it is enabled, and the live menu with the highest
 * stamp both reacts to keys and supplies the focus that is reported. An arrow press computes a
 * fresh layout, so moves follow where the buttons stand now. The focus is checked again on each
 * read, because its button can be hidden or made unpressable between frames.
 */
#include "platform/ui/menu_focus.h"

#include <cmath>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/core/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/layout.h"

namespace md {

namespace {
// Only ever counts up, so a menu enabled later gets a larger stamp and no two menus tie.
unsigned long long showings = 0;

bool under(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

void MenuFocus::describe(TypeBuilder<MenuFocus>& t) {
  t.about("Keyboard and game-controller use of a menu: the arrows (the pad's d-pad) move a highlighted focus between "
          "its shown, pressable buttons and Enter (the pad's A) presses the one in focus; the menu shown last takes "
          "the keys.");
  t.field("wholeScreen", &MenuFocus::wholeScreen)
      .doc("true: every shown button on the screen is the menu's; false: the buttons under this object");
}

void MenuFocus::onEnable() {
  shownAt_ = ++showings;
  focused_ = {};
}

bool MenuFocus::takesKeys() const {
  const TypeInfo* type = world().registry().find("MenuFocus");
  for (Component* c : world().componentsOf(*type)) {
    auto* other = static_cast<MenuFocus*>(c);
    if (other != this && other->isLive() && other->shownAt_ > shownAt_) return false;
  }
  return true;
}

// A focus that cannot be pressed reads as null but stays stored, so it comes back if the button
// becomes pressable again before an arrow picks another.
SceneObject* MenuFocus::focusedButton() const {
  SceneObject* o = focused_.get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  const Button* b = o->get<Button>();
  return b && b->isLive() && b->pressable ? o : nullptr;
}

SceneObject* MenuFocus::focused(const World& world) {
  const TypeInfo* type = world.registry().find("MenuFocus");
  if (!type) return nullptr;
  const MenuFocus* top = nullptr;
  for (Component* c : world.componentsOf(*type)) {
    auto* m = static_cast<MenuFocus*>(c);
    if (m->isLive() && (!top || m->shownAt_ > top->shownAt_)) top = m;
  }
  return top ? top->focusedButton() : nullptr;
}

void MenuFocus::onUpdate() {
  InputState& in = world().input();
  const bool up = in.pressed("Up"), down = in.pressed("Down"), left = in.pressed("Left"), right = in.pressed("Right");
  const bool enter = in.pressed("Enter");
  if (!(up || down || left || right || enter) || in.capturing() || !takesKeys()) return;

  if (enter) {
    // The focus is tested before the claim, so Enter stays free for other controls when nothing
    // here can be pressed.
    if (SceneObject* o = focusedButton(); o && in.claim("Enter")) o->get<Button>()->press();
    return;
  }
  // Directions are judged on the reference screen: the layout's proportions are the same.
  UiLayout layout;
  // At the reference size the scale is 1, so the distances below mean the same for every window
  // size.
  layout.compute(world(), UiLayout::kReference);
  std::vector<const UiElement*> buttons;
  for (const UiElement& e : layout.elements())
    if (e.button && e.button->isLive() && e.button->pressable && (wholeScreen || under(e.object, &object())))
      buttons.push_back(&e);
  if (buttons.empty()) return;
  const UiElement* from = focusedButton() ? layout.find(focusedButton()) : nullptr;
  if (!from) {
    // The first key shows the focus on the menu's first button, as the scene lists them
    // (the main action of a menu comes first; what is laid over it later, an ad, does not).
    focused_ = ObjectRef(buttons.front()->object);
    return;
  }
  const Vec2 dir = up ? Vec2{0, -1} : down ? Vec2{0, 1} : left ? Vec2{-1, 0} : Vec2{1, 0};
  const Vec2 at = from->rect.center();
  const UiElement* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (const UiElement* e : buttons) {
    if (e == from) continue;
    const Vec2 d{e->rect.center().x - at.x, e->rect.center().y - at.y};
    const float along = d.x * dir.x + d.y * dir.y;
    // Skips buttons behind or level with the focus; the one-pixel margin absorbs small differences
    // within a row or column.
    if (along <= 1) continue;
    // With Down, a button 100 below and 0 aside costs 100; one 60 below and 30 aside costs 60 + 2
    // * 30 = 120 and loses, although it is nearer.
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Straight ahead first: a button off to the side counts as twice as far.
    const float cost = along + 2 * across;
    if (cost < bestCost) {
      bestCost = cost;
      best = e;
    }
  }
  // With nothing in that direction the focus stays put; it does not wrap around.
  if (best) focused_ = ObjectRef(best->object);
}

}  // namespace md
