/*
 * Reads files within a byte limit, parses them into JSON documents, and checks paths and number
 * ranges. readJsonFile chains the two main steps: readInputFile opens, measures and reads one
 * descriptor, then parseInputJson feeds the text to LimitedDomBuilder, which assembles the
 * document event by event and can stop the parser early. When parsing stops, a byte position is
 * turned into a line number for the InputError. The path and number helpers keep no state and
 * report a refusal through their return value.
 */
#include "platform/core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace md {

namespace {

using nlohmann::json;

// Owns one descriptor, so the throws in readInputFile still close it. Copying is deleted because
// two owners would close the same descriptor twice.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Builds the document from parser events, refusing nesting beyond the limit as it goes so
// that a deep file never reaches code that recurses over the document.
class LimitedDomBuilder : public nlohmann::json_sax<json> {
 public:
  explicit LimitedDomBuilder(json& root) : root_(root) {}

  bool null() override { return put(nullptr) != nullptr; }
  bool boolean(bool v) override { return put(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return put(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return put(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return put(v) != nullptr; }
  bool string(string_t& v) override { return put(std::move(v)) != nullptr; }
  bool binary(binary_t& v) override { return put(json::binary(std::move(v))) != nullptr; }
  bool start_object(std::size_t) override { return open(json::value_t::object); }
  // Runs before the value's own event, so slot_ is fresh for each value put into an object, even
  // after a nested object has moved it.
  bool key(string_t& k) override {
    slot_ = &(*open_.back())[k];  // a repeated key: the last value wins
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::value_t::array); }
  bool end_array() override { return close(); }
  // Keeps the details for parseInputJson to word into a message; returning false ends the parse.
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) override {
    errorAt_ = position;
    errorToken_ = token;
    errorId_ = e.id;
    errorText_ = e.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  std::size_t errorAt() const { return errorAt_; }
  const std::string& errorToken() const { return errorToken_; }
  int errorId() const { return errorId_; }
  const std::string& errorText() const { return errorText_; }

 private:
  // Stores a value where the parser stands: as the root, at the end of the innermost list, or in
  // the slot of the last key. Returns its address so that open() can go on filling it.
  json* put(json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  // With 64 containers open the 65th is refused before it is stored. No parse error is recorded
  // then, so tooDeep_ is what tells this stop from malformed text.
  bool open(json::value_t type) {
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      tooDeep_ = true;
      return false;
    }
    open_.push_back(put(json(type)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  json& root_;
  // The pointers stay valid because only the innermost container grows: a list gets its next item
  // after the containers inside it have closed.
  std::vector<json*> open_;  // the objects and lists being filled, outermost first
  json* slot_ = nullptr;     // where the value after an object key goes
  bool tooDeep_ = false;
  std::size_t errorAt_ = 0;
  std::string errorToken_;
  int errorId_ = 0;
  std::string errorText_;
};

// The line holding byte `end` (1 for the first).
std::size_t lineAt(const std::string& text, std::size_t end) {
  std::size_t line = 1;
  end = std::min(end, text.size());
  for (std::size_t i = 0; i + 1 < end; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// Where the first list or object beyond the depth limit opens. The parser accepted the text
// up to there, so strings are well formed and a simple scan tells them apart.
std::size_t tooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and brackets inside strings do not count.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // Returns a position counted from 1, as lineAt expects.
      if (++depth > kMaxJsonDepth) return i + 1;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return text.size();
}

// The parser's own reason, without its "[json.exception...] parse error at ...:" preamble.
std::string parserReason(const std::string& what) {
  std::string reason = what;
  if (!reason.empty() && reason.front() == '[') {
    const auto close = reason.find("] ");
    if (close != std::string::npos) reason = reason.substr(close + 2);
  }
  if (reason.rfind("parse error", 0) == 0) {
    const auto colon = reason.find(": ");
    if (colon != std::string::npos) reason = reason.substr(colon + 2);
  }
  return reason;
}

}  // namespace

std::string readInputFile(const std::string& path, const std::string& kind, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once and is refused below.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) throw InputError(path, "cannot open " + kind);
  struct stat st {};
  // Measures the open descriptor rather than the path, so the checks apply to the very file that
  // is read.
  if (::fstat(file.fd(), &st) != 0) throw InputError(path, "cannot read " + kind);
  if (!S_ISREG(st.st_mode)) throw InputError(path, "cannot read " + kind + ": not a regular file");
  const std::string tooLarge = "cannot read " + kind + ": larger than " + std::to_string(maxBytes) + " bytes";
  // Refuses a large file before reading any of it; exactly maxBytes is still accepted.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw InputError(path, tooLarge);
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd(), buf, sizeof buf);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw InputError(path, "cannot read " + kind);
    if (n == 0) break;
    // The file may have grown since it was measured.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) throw InputError(path, tooLarge);
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

json parseInputJson(const std::string& path, const std::string& text) {
  json root;
  LimitedDomBuilder builder(root);
  if (json::sax_parse(text, &builder)) return root;
  // Tested first, because after a depth stop the builder holds no error position or text.
  if (builder.tooDeep()) {
    throw InputError(path + ":" + std::to_string(lineAt(text, tooDeepAt(text))),
                     "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  const std::string where = path + ":" + std::to_string(lineAt(text, builder.errorAt()));
  // 406: a number beyond the range of a double, such as 1e400.
  if (builder.errorId() == 406) throw InputError(where, "number out of range: " + builder.errorToken());
  throw InputError(where, "malformed JSON: " + parserReason(builder.errorText()));
}

json readJsonFile(const std::string& path, const std::string& kind, std::size_t maxBytes) {
  return parseInputJson(path, readInputFile(path, kind, maxBytes));
}

bool isPlainRelative(const std::string& name) {
  const std::filesystem::path p(name);
  if (name.empty() || !p.is_relative() || p.has_root_name()) return false;
  // Compares whole path parts, so "a..b" passes while "a/../b" is refused even though it would
  // stay inside. Links are not looked at here; liesInside follows them.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

bool liesInside(const std::filesystem::path& dir, const std::filesystem::path& file) {
  std::error_code ec;
  // Resolves links in the part of the path that exists, so the file need not exist yet. An error
  // counts as not inside.
  const auto root = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return false;
  const auto target = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  const auto rel = target.lexically_relative(root);
  // Comparing by parts keeps siblings apart: from /a/b, the file /a/bc/x is "../bc/x" and is
  // refused, though its text starts with the folder's.
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

std::optional<float> jsonFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Checked before the cast, since converting a double beyond the float range is undefined; 1e39
  // is refused.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int32_t> jsonInt32(const json& v) {
  // Unsigned values go first because is_number_integer() is true for them too, and reading
  // 18446744073709551615 as int64_t would give -1, which passes the range check below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  // A number written with a fraction, such as 3.0, is stored as floating point and refused, even
  // when its value is whole.
  if (!v.is_number_integer()) return std::nullopt;
  const auto i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(i);
}

}  // namespace md
