// Opening the progress store for a run: a damaged file is moved aside, kept byte for byte,
// and the copy from the last clean close (or fresh progress) takes its place, said in one
// line. docs/store-file.md, "When the file is damaged".
#pragma once

#include <memory>
#include <string>

#include "platform/store/sqlite_store.h"

namespace md {

/// An opened store, and the one line that tells the player what was done to open it.
struct OpenedStore {
  std::unique_ptr<SqliteStore> store;
  std::string notice;  ///< empty when the file opened as it was
};

/// Opens the store at `path`, recovering from a damaged file as documented; a foreign,
/// read-only or unreadable file is refused with a StoreError naming it.
OpenedStore openStoreRecovering(const std::string& path, StoreWaits waits = {});

/// The name a damaged store at `path` is moved aside to, stamped `stamp` (YYYYMMDD-HHMMSS).
std::string damagedCopyPath(const std::string& path, const std::string& stamp);

}  // namespace md
