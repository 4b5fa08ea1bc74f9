// A short-lived note telling the player what just happened (a purchase refused for want of
// money, a fine, a delivery's pay, the vehicle chosen, the level's goal): the `note` object
// below this one, with a Text, is shown with the message for `seconds` of game time, then
// hidden, and its `sound` (if any) is played. A newer message replaces the one shown. This
// object itself stays shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class EventNote : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<EventNote>& t);

  /// Hides the note, or shows `message` when `atStart` is on.
  void onStart() override;
  /// Hides the note once its time is up.
  void onUpdate() override;

  /// Shows `text` for `seconds`.
  void show(const std::string& text);
  /// Shows the scene's `message` (a control's press, an animation).
  void Show();

  md::ComponentRef<md::Text> note;
  md::ComponentRef<md::AudioSource> sound;
  std::string message;
  bool atStart = false;
  float seconds = 2.5f;
  int32_t shown = 0;

 private:
  float left_ = 0;  // seconds the note stays up
};

/// The name of the scene's note object ("EventNote", scenes/menu_parts.json).
inline constexpr const char* kEventNoteName = "EventNote";

/// Shows `text` on the scene's note, when the scene has one.
void tellPlayer(md::World& world, const std::string& text);

}  // namespace game
