/*
 * The constructor creates the folder with mkdtemp, write() fills it, making subfolders as needed,
 * and the destructor deletes the tree.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace mdtest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "melondrive-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  const auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

}  // namespace mdtest
