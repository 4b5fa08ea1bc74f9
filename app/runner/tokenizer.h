// Splits a scenario line into words the way a shell would, in a small way: blanks
// separate words, double quotes group (with \" and \\ inside them), and an unquoted #
// at the start of a word begins a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The words of one line; throws ScriptError for an unterminated quote.
std::vector<std::string> tokenize(std::string_view line);

/// A word written back so that tokenize() reads it unchanged (quoted when needed).
std::string quoteWord(const std::string& word);

}  // namespace app
