// Outside text in a log line stays one line and reads back unambiguously.
#include "platform/log/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesControlCharactersAndBackslashesAndKeepsTheRest) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash\\n", "back\\\\slash\\\\n"},  // a written backslash-n is not a line break
      {"gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},  // UTF-8 passes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(md::printable(c.in), c.out) << c.out;
}

}  // namespace
