/*
 * Prints a generated text or compares it with a file, returning the result as an exit code.
 */
#include "app/generated_doc.h"

#include <fstream>
#include <sstream>

namespace app {

int printOrCheck(const std::string& text, const std::string& checkFile, const std::string& what,
                 const std::string& command, std::ostream& out, std::ostream& err) {
  if (checkFile.empty()) {
    out << text;
    return 0;
  }
  // Binary mode keeps line endings as they are, so the comparison is byte for byte.
  std::ifstream in(checkFile, std::ios::binary);
  if (!in) {
    err << checkFile << ": cannot be read\n";
    return 1;
  }
  std::ostringstream have;
  have << in.rdbuf();
  if (have.str() == text) return 0;
  err << checkFile << ": out of date with " << what << "; write it anew with `" << command << " > " << checkFile
      << "`\n";
  return 1;
}

}  // namespace app
