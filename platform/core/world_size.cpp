#include "platform/core/world_size.h"

#include <charconv>

namespace md {

namespace {
std::string number(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}
}  // namespace

std::string beyondWorld(const Vec3& v) {
  return number(v.x) + ", " + number(v.y) + ", " + number(v.z) + " lies beyond the world's size (" +
         std::to_string(static_cast<long>(kWorldSize)) + " m from the origin on each axis)";
}

}  // namespace md
