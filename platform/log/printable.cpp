/*
 * Walks the text once, byte by byte, writing control characters and backslashes as escapes and
 * copying the rest.
 */
#include "platform/log/printable.h"

namespace md {

std::string printable(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        // Tested on the unsigned value: where char is signed, UTF-8 bytes are negative and would
        // pass for control characters.
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += ch;  // bytes of UTF-8 sequences pass as they are
        }
    }
  }
  return out;
}

}  // namespace md
