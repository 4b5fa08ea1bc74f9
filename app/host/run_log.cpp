#include "app/host/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

namespace {

// Room kept under the bound for the line that says the rest was left out, and the closing one.
constexpr std::size_t kTailRoom = 200;

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(text + n, sizeof text - n, ".%03ldZ", ms);
  return text;
}

}  // namespace

std::string RunLog::defaultPath() {
  // Relative values are ignored, as the XDG base-directory rules ask.
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "melondrive" / "last-run.log").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local/state/melondrive/last-run.log").string();
  return "";
}

RunLog::RunLog(const std::string& path, std::size_t maxBytes) : path_(path), maxBytes_(maxBytes) {
  if (path.empty()) {
    problem_ = "no place for the log of this run: neither XDG_STATE_HOME nor HOME is set";
    return;
  }
  // Missing folders are made one by one, each only its user's, as the base-directory rules ask.
  std::error_code ec;
  fs::path dir;
  for (const fs::path& part : fs::path(path).parent_path()) {
    dir /= part;
    if (fs::is_directory(dir, ec)) continue;
    if (fs::create_directory(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) {
      problem_ = path + ": the log of this run cannot be written: " + dir.string() + ": " + ec.message();
      return;
    }
  }
  // Never through a link: replacing the log must not empty whatever file a link names.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int err = errno;
    problem_ = path + ": the log of this run cannot be written: " +
               (err == ELOOP ? std::string("it is a symbolic link") : std::strerror(err));
  }
}

RunLog::~RunLog() {
  if (fd_ < 0) return;
  std::string last;
  if (dropped_ > 0) last += std::to_string(dropped_) + " more lines left out: the log is kept under " +
                            std::to_string(maxBytes_ / 1024) + " KiB\n";
  last += timestamp() + " info: the run ended with exit code " + std::to_string(exitCode_) + "\n";
  ::write(fd_, last.data(), last.size());
  ::close(fd_);
}

void RunLog::write(const char* level, const std::string& text) {
  if (fd_ < 0) return;
  // Our lines carry outside text already escaped (md::printable); only a line break is kept out here.
  std::string one = text;
  for (char& c : one)
    if (c == '\n' || c == '\r') c = ' ';
  append(timestamp() + " " + level + ": " + one + "\n");
}

void RunLog::append(const std::string& line) {
  if (dropped_ > 0 || bytes_ + line.size() + kTailRoom > maxBytes_) {
    ++dropped_;
    return;
  }
  // One write per line, straight to the file: a crash loses nothing written before it.
  const ssize_t n = ::write(fd_, line.data(), line.size());
  if (n > 0) bytes_ += static_cast<std::size_t>(n);
}

RunLogTee::RunLogTee(std::ostream& out, RunLog& log) : std::ostream(&buffer_), buffer_(out, log) {}

RunLogTee::~RunLogTee() { buffer_.flushLine(); }

void RunLogTee::Buffer::flushLine() {
  if (line_.empty()) return;
  std::string text = line_;
  line_.clear();
  if (text.back() == '\n') text.pop_back();
  log_.error(text);
}

RunLogTee::int_type RunLogTee::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize RunLogTee::Buffer::xsputn(const char* s, std::streamsize n) {
  out_.write(s, n);
  for (std::streamsize i = 0; i < n; ++i) {
    line_ += s[i];
    if (s[i] == '\n') flushLine();
  }
  return n;
}

int RunLogTee::Buffer::sync() {
  out_.flush();
  return 0;
}

}  // namespace app
