// Where the shipped data (scenes/, settings/, models/, fonts/, icons/) is found:
// MELONDRIVE_DATA when set; else ../share/melondrive next to the program, as installed (the
// build tree has the same folder, linked to the sources); else, for a program run from its
// build tree without that folder, the sources it was built from.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

/// The environment variable that names the data folder.
inline constexpr const char* kDataVariable = "MELONDRIVE_DATA";

/// The data folder is missing; the message, one line, names MELONDRIVE_DATA.
class DataMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DataFolder {
  std::string path;  ///< the folder
  std::string how;   ///< how it was found, for --help: "MELONDRIVE_DATA", "next to the program", ...
};

/// Finds the data folder (see the file comment); throws DataMissing when there is none.
DataFolder findDataFolder();

/// The data folder's path, as findDataFolder() finds it.
std::string dataDir();

/// The folder of the UI's fonts: the data folder's fonts/ when it holds them, else fonts-dejavu-core's.
std::string fontDir();

/// The program's own file (from /proc/self/exe); empty when it cannot be told.
std::string programPath();

}  // namespace app
