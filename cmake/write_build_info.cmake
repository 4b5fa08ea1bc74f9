# Writes the source file that tells the program's version and the commit it was built
# from; run at every build (cmake -P), rewriting the file only when the text changes, so an
# unchanged commit costs no recompile.
#   -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... [-DCOMMIT=...]
if(NOT COMMIT)
  execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --match=no-tag-matches
                  OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT COMMIT)
    set(COMMIT "unknown")
  endif()
endif()
set(text "// Written by cmake/write_build_info.cmake at build time.
#include \"app/build_info.h\"

namespace app {
const char* buildVersion() { return \"${VERSION}\"; }
const char* buildCommit() { return \"${COMMIT}\"; }
}  // namespace app
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
