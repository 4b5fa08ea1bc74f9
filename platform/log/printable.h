// Text from outside (a settings value, a key read from a file) made safe to put in one log
// line: it cannot break the line, hide part of it or drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace md {

/// `text` with control characters written as escapes (\n, \r, \t, \xHH) and each backslash
/// doubled, so the result is one line that reads back unambiguously.
std::string printable(std::string_view text);

}  // namespace md
