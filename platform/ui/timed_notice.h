// A one-line message on screen for a few seconds (where a screenshot went, say): a strip at
// the bottom of the window that removes itself, paused or not.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class World;
class SceneObject;

class TimedNotice : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<TimedNotice>& t);
  /// Removes its object once `seconds` of unscaled time have passed.
  void onUpdate() override;

  float seconds = 4;

 private:
  float shown_ = 0;
};

/// Shows `text` at the bottom of the screen for `seconds`, replacing a notice shown before.
void showNotice(World& world, const std::string& text, float seconds = 4);

/// Where and how a note stands: its object's name (a new note replaces the one of its name),
/// the point of the screen (or of a parent's rectangle) it hangs from, the point of its own
/// placed there, and its offset, in reference pixels (docs/ui.md).
struct NoteStyle {
  std::string name = "ScreenNotice";
  SceneObject* parent = nullptr;  ///< placed in this object's rectangle; null: the screen's
  Vec2 pivot{0.5f, 1};
  Vec2 anchor{0.5f, 1};
  Vec2 position{0, -24};
  Vec2 size{1100, 44};
  Color color{1, 1, 1, 1};
  float fontSize = 22;
};
/// Shows `text` as `style` says for `seconds`, replacing the note of the same name.
void showNote(World& world, const NoteStyle& style, const std::string& text, float seconds);

}  // namespace md
