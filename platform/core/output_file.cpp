/*
 * Judges from the file system's present state whether output can go to a path, and words the
 * refusal. The checks go from the path itself to its folder and then to access rights; the first
 * to fail supplies the text, and requireOutputFile turns that text into an exception. Nothing is
 * opened or created, so an answer holds only for the moment of asking.
 */
#include "platform/core/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace md {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

}  // namespace

std::string specialFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? "" : kindOf(st.st_mode);
  // A link that leads nowhere would have its target made wherever it points.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "a link to nothing";
  return "";
}

std::string outputFileProblem(const std::string& path) {
  if (path.empty()) return "no file name";
  const std::string kind = specialFileKind(path);
  if (!kind.empty()) return "it is " + kind + ", not a regular file";
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare name such as "state.json" has an empty parent path, so the current folder is checked.
  const std::string folder = parent.empty() ? "." : parent.string();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "no folder " + folder;
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder + " cannot be written";
  // An absent file fails W_OK too, so existence is tested first.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return "read-only file";
  return "";
}

void requireOutputFile(const std::string& path, const std::string& what) {
  const std::string problem = outputFileProblem(path);
  if (!problem.empty()) throw std::runtime_error(path + ": cannot be written (" + what + "): " + problem);
}

}  // namespace md
