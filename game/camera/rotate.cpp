/*
 * Adds a fixed yaw on every update without reading the frame time, so the turning speed follows
 * the frame rate: 3.6 degrees gives 216 a second at 60 frames.
 */
#include "game/camera/rotate.h"

#include "platform/core/object.h"

namespace game {

void Rotate::describe(md::TypeBuilder<Rotate>& t) {
  t.about("A turntable: turns its object about its own up axis by a fixed angle every frame, paused or not.");
  t.field("rotatespeed", &Rotate::rotatespeed)
      .doc("turn per frame in units of 180 degrees (0.02 is 3.6 degrees a frame; negative turns the other way), "
           "-2..2");
  t.validate([](const Rotate& r) -> std::string {
    // NaN fails both comparisons, so the negated test refuses it too.
    if (!(r.rotatespeed >= -2 && r.rotatespeed <= 2)) return "field 'rotatespeed' must be within -2..2";
    return {};
  });
}

void Rotate::onUpdate() { object().rotateLocal({0, rotatespeed * 180, 0}); }

}  // namespace game
