/*
 * Builds the message for a refused position, casting the limit to a whole number so it reads
 * 100000, not 100000.000000.
 */
#include "platform/core/world_size.h"

#include "platform/core/float_text.h"

namespace md {

std::string beyondWorld(const Vec3& v) {
  return floatText(v.x) + ", " + floatText(v.y) + ", " + floatText(v.z) + " lies beyond the world's size (" +
         std::to_string(static_cast<long>(kWorldSize)) + " m from the origin on each axis)";
}

}  // namespace md
