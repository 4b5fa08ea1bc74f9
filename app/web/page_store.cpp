/*
 * Passes the progress calls on to a SQLite file that is held only between reopen() and close();
 * either call does nothing when the file is already in the state it asks for.
 */
#include "app/web/page_store.h"

#include <stdexcept>

#include "platform/store/store_recovery.h"

namespace app {

PageStore::PageStore(std::string path) : path_(std::move(path)) { notice_ = reopen(); }

md::SqliteStore& PageStore::file() const {
  // Nothing runs between the page going away and coming back, so this is a fault.
  if (!file_) throw md::StoreError(path_, "used while the page is away");
  return *file_;
}

int32_t PageStore::getInt(const std::string& key, int32_t fallback) const { return file().getInt(key, fallback); }
void PageStore::setInt(const std::string& key, int32_t value) { file().setInt(key, value); }
void PageStore::commit() { file().commit(); }

void PageStore::close() {
  if (!file_) return;
  // Taken out of file_ first, so the store counts as closed even when closing throws. Both paths
  // add its commits to earlier_, so commits() keeps its total.
  std::unique_ptr<md::SqliteStore> closing = std::move(file_);
  try {
    closing->close();
  } catch (...) {
    earlier_ += closing->commits();
    throw;
  }
  earlier_ += closing->commits();
}

std::string PageStore::reopen() {
  if (file_) return {};
  md::OpenedStore opened = md::openStoreRecovering(path_);
  file_ = std::move(opened.store);
  return opened.notice;
}

}  // namespace app
