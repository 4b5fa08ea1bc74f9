/*
 * Splits a script line into words and, the other way round, quotes a word so that splitting gives
 * it back; the two must agree on blanks, quotes, backslashes and #.
 */
#include "app/runner/tokenizer.h"

#include "app/runner/script_error.h"

namespace app {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::vector<std::string> tokenize(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n || line[i] == '#') break;
    std::string word;
    while (i < n && !isBlank(line[i])) {
      // A quote may open in mid-word: a"b c"d is the one word ab cd, and "" alone is an empty
      // word.
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      ++i;  // opening quote; the group may sit next to unquoted text, as in a shell
      bool closed = false;
      while (i < n) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Before other characters a backslash is ordinary text and stays in the word.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
          continue;
        }
        word += c;
      }
      if (!closed) throw ScriptError("unterminated quote");
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string quoteWord(const std::string& word) {
  // A # matters only in front, where tokenize() would take it for a comment.
  bool plain = !word.empty() && word.front() != '#';
  for (char c : word)
    if (isBlank(c) || c == '"' || c == '\\') plain = false;
  if (plain) return word;
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace app
