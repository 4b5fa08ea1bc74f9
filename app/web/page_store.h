// The progress store of the web game: the desktop's SQLite store, in the browser's
// IndexedDB-backed folder. The page going away (closed, reloaded, sent to the back-forward
// cache) is the browser's clean exit: the store is closed as the desktop program closes it
// at its end, keeping the last-known-good copy, and it is opened again (checked and
// recovered as at a start) if the page comes back. docs/web.md, docs/store-file.md.
#pragma once

#include <memory>
#include <string>

#include "platform/core/preference_store.h"
#include "platform/store/sqlite_store.h"

namespace app {

class PageStore : public md::PreferenceStore {
 public:
  /// Opens the store at `path` as a desktop start does (a damaged file moved aside, the
  /// notice kept for notice()); throws md::StoreError when the file is refused.
  explicit PageStore(std::string path);

  int32_t getInt(const std::string& key, int32_t fallback) const override;
  void setInt(const std::string& key, int32_t value) override;
  void commit() override;

  /// The clean exit: commits, keeps the last-known-good copy, closes the file; throws
  /// md::StoreError naming the file when something could not be saved.
  void close();
  /// Opens the file again after close() (the page came back); returns the notice of what
  /// opening took (empty when it opened as it was).
  std::string reopen();
  bool isOpen() const { return file_ != nullptr; }
  /// What opening the store took at the start, if anything (one line).
  const std::string& notice() const { return notice_; }
  /// Transactions committed since the page opened.
  int commits() const { return earlier_ + (file_ ? file_->commits() : 0); }

 private:
  md::SqliteStore& file() const;

  std::string path_;
  std::string notice_;
  std::unique_ptr<md::SqliteStore> file_;
  int earlier_ = 0;  // commits of the files closed before
};

}  // namespace app
