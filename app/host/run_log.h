// The log of the last run in a window, for a player to attach to a bug report:
// $XDG_STATE_HOME/melondrive/last-run.log (default ~/.local/state/melondrive/), replaced at
// every start and kept under a size bound. Error lines go there as well as to stderr
// (RunLogTee); information lines of the game only there.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace app {

class RunLog {
 public:
  /// The bound on the file's size; the lines after it are counted, not written.
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  /// $XDG_STATE_HOME/melondrive/last-run.log (an absolute XDG_STATE_HOME only), else
  /// ~/.local/state/melondrive/last-run.log; empty when neither variable is set.
  static std::string defaultPath();

  /// Starts the log at `path`, replacing the last run's; when it cannot, problem() says why
  /// and the lines are dropped.
  explicit RunLog(const std::string& path, std::size_t maxBytes = kMaxBytes);
  /// Writes the closing line.
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  /// Writes an information line.
  void info(const std::string& text) { write("info", text); }
  /// Writes an error line.
  void error(const std::string& text) { write("error", text); }
  /// Sets the exit code the closing line tells.
  void setExitCode(int code) { exitCode_ = code; }
  /// Why the log cannot be written (one line naming the file); empty when it is.
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

 private:
  void write(const char* level, const std::string& text);
  void append(const std::string& line);

  std::string path_;
  std::size_t maxBytes_;
  int fd_ = -1;
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
  int exitCode_ = 0;
  std::string problem_;
};

/// A stream that writes to `out` and copies every whole line to `log` as an error line.
class RunLogTee : public std::ostream {
 public:
  RunLogTee(std::ostream& out, RunLog& log);
  ~RunLogTee() override;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::ostream& out, RunLog& log) : out_(out), log_(log) {}
    void flushLine();

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::ostream& out_;
    RunLog& log_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace app
