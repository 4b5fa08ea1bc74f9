/*
 * Decides, frame by frame, whether the player has shaken off the police. Each update reduces all
 * tagged police objects to the nearest distance, which either resets the timer or lets it run on.
 * The timer and the escaped flag together make the note appear, and the counter rise, once per
 * escape.
 */
#include "game/police/chase_escape.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kPoliceTag = "Police";
}  // namespace

void ChaseEscape::describe(md::TypeBuilder<ChaseEscape>& t) {
  t.about("The end of a chase the player wins: every police car far from the player's vehicle for a while shows "
          "the \"lost them\" note (with its way back to the menu) until police come near again.");
  t.field("note", &ChaseEscape::note).doc("the note shown when the police have lost the player; required");
  t.field("escapeDistance", &ChaseEscape::escapeDistance)
      .doc("metres every police car must be from the player's vehicle, 10 to 5000");
  t.field("escapeSeconds", &ChaseEscape::escapeSeconds).doc("seconds they must stay that far, 0 to 600");
  t.field("escapes", &ChaseEscape::escapes).doc("how many times the player has got away");
  t.validate([](const ChaseEscape& c) -> std::string {
    if (!c.note.get()) return "field 'note' must name the note's object";
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(c.escapeDistance >= 10 && c.escapeDistance <= 5000))
      return "field 'escapeDistance' must be 10 to 5000, not " + std::to_string(c.escapeDistance);
    if (!(c.escapeSeconds >= 0 && c.escapeSeconds <= 600))
      return "field 'escapeSeconds' must be 0 to 600, not " + std::to_string(c.escapeSeconds);
    return {};
  });
}

void ChaseEscape::onStart() {
  if (md::SceneObject* n = note.get()) n->setActive(false);
}

void ChaseEscape::onUpdate() {
  const float dt = world().time().deltaTime;
  const md::SceneObject* player = world().findWithTag(kPlayerTag);
  if (!player) return;
  // A police car's contact trigger is tagged too; the nearest tagged object is what counts.
  float nearest = std::numeric_limits<float>::max();
  for (const md::SceneObject* police : world().findAllWithTag(kPoliceTag))
    nearest = std::min(nearest, glm::length(police->position() - player->position()));
  // The starting value survived, so no police object was found: the timer and the note stay as
  // they are and no escape is counted.
  if (nearest == std::numeric_limits<float>::max()) return;  // a chase without pursuers
  // One near car is enough to reset. With the default 150, cars at 400 and 150 give a nearest of
  // 150, which still counts as near.
  if (nearest <= escapeDistance) {
    away_ = 0;
    if (escaped_)
      if (md::SceneObject* n = note.get()) n->setActive(false);
    escaped_ = false;
    return;
  }
  away_ += dt;
  // The flag holds until police come near, so a long escape adds one to the count, not one per
  // frame.
  if (escaped_ || away_ < escapeSeconds) return;
  escaped_ = true;
  ++escapes;
  if (md::SceneObject* n = note.get()) n->setActive(true);
}

}  // namespace game
