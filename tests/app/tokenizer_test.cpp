// Splitting scenario lines into words.
#include "app/runner/tokenizer.h"

#include <gtest/gtest.h>

#include "app/runner/script_error.h"

namespace {

// Pairs one scenario line with the exact words, in order, that tokenize must return for it.
struct Case {
  const char* line;
  std::vector<std::string> words;
};

TEST(Tokenizer, SplitsLikeAShell) {
  const Case cases[] = {
      {"press  BuyButton\t", {"press", "BuyButton"}},
      {R"(expect text Cash "100 $")", {"expect", "text", "Cash", "100 $"}},
      {R"(expect text T "say \"hi\"")", {"expect", "text", "T", "say \"hi\""}},
      {R"(expect text T "back\\slash")", {"expect", "text", "T", "back\\slash"}},
      {R"(expect text T "a\b")", {"expect", "text", "T", "a\\b"}},
      {R"(expect text T "")", {"expect", "text", "T", ""}},
      {R"(set X Text.text pre"fix and"post)", {"set", "X", "Text.text", "prefix andpost"}},
      {"   # a comment", {}},
      {"", {}},
      {"frames 10 # wait a little", {"frames", "10"}},
      {R"(expect text T "# not a comment")", {"expect", "text", "T", "# not a comment"}},
      {"call a#b X.Y", {"call", "a#b", "X.Y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::tokenize(c.line), c.words) << c.line;
}

TEST(Tokenizer, RefusesAnUnterminatedQuote) {
  EXPECT_THROW(app::tokenize(R"(expect text T "open)"), app::ScriptError);
  // The last quote is escaped and counts as text, so the word never closes.
  EXPECT_THROW(app::tokenize(R"(expect text T "ends in \")"), app::ScriptError);
}

// Without quotes "#hash" would vanish as a comment.
TEST(Tokenizer, QuotedWordsReadBackUnchanged) {
  for (const std::string w : {"plain", "two words", "say \"hi\"", "back\\slash", "", "#hash"})
    EXPECT_EQ(app::tokenize("x " + app::quoteWord(w)), (std::vector<std::string>{"x", w})) << w;
}

}  // namespace
