// Helpers for the store tests: a fresh folder per test and direct SQLite access for
// building and inspecting files behind the store's back.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace mdtest {

/// A new empty folder, removed with everything in it.
/// (Named apart from tests/support's TempDir: the linker would take two classes of one name for one.)
class StoreDir {
 public:
  /// A folder under `base` (the system's temporary folder when empty).
  explicit StoreDir(const std::filesystem::path& base = {}) {
    std::string pattern = ((base.empty() ? std::filesystem::temp_directory_path() : base) / "md-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  StoreDir(const StoreDir&) = delete;
  ~StoreDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  /// A folder in memory when there is one (/dev/shm): for tests that write a lot and need
  /// no power-cut safety, since syncs cost nothing there.
  static std::filesystem::path memoryBase() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::path();
  }
  /// `name` inside the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// The whole content of a file.
inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Replaces a file's content with `bytes`.
inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The ordinary user asUser() drops to when the tests run as root.
inline constexpr uid_t kNobody = 65534;

/// Runs `body` in a child process as an ordinary user (root is never refused a write) and
/// returns what it returned; "child failed" when it crashed. Files the child must reach
/// belong to kNobody when the tests run as root.
inline std::string asUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string answer = "cannot drop privileges";
    if (geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0)) {
      try {
        answer = body();
      } catch (const std::exception& e) {
        answer = std::string("threw: ") + e.what();
      }
    }
    const char* p = answer.data();
    std::size_t left = answer.size();
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string answer;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "child failed";
  return answer;
}

/// A plain SQLite connection to a file, for setting up and checking it directly.
class RawDb {
 public:
  explicit RawDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  RawDb(const RawDb&) = delete;
  ~RawDb() { sqlite3_close_v2(db_); }
  /// Runs statements; throws on the first failure.
  void exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  /// The first column of the first row of a query, as text ("" when there is no row).
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace mdtest
