#include "game/camera/rotate.h"

#include "platform/core/object.h"

namespace game {

void Rotate::describe(md::TypeBuilder<Rotate>& t) {
  t.field("rotatespeed", &Rotate::rotatespeed);
  t.validate([](const Rotate& r) -> std::string {
    if (!(r.rotatespeed >= -2 && r.rotatespeed <= 2)) return "field 'rotatespeed' must be within -2..2";
    return {};
  });
}

void Rotate::onUpdate() { object().rotateLocal({0, rotatespeed * 180, 0}); }

}  // namespace game
