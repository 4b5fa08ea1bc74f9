// What a player gets when the progress file is damaged: the file moved aside as it was,
// the copy from the last clean exit (or fresh progress) in its place, and one line saying so.
#include "platform/store/store_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/store/store_test_support.h"

namespace {

using TempDir = mdtest::StoreDir;
namespace fs = std::filesystem;

constexpr int32_t kAbsent = -12345;

// Writes "Cash" = `cash` and closes cleanly, which also keeps the last-known-good copy.
void cleanRun(const std::string& path, int32_t cash) {
  md::SqliteStore store(path);
  store.setInt("Cash", cash);
}

// Damages the store at `path` as a cut-off file does: its key index no longer matches.
void damage(const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1); }

// Files in the folder whose names start with `prefix`.
std::vector<std::string> startingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

TEST(StoreRecovery, ASoundFileOpensAsItIsWithoutANotice) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  cleanRun(path, 40);
  md::OpenedStore opened = md::openStoreRecovering(path);
  EXPECT_EQ(opened.store->getInt("Cash", kAbsent), 40);
  EXPECT_EQ(opened.notice, "");
  EXPECT_TRUE(startingWith(dir.file(""), "progress.db.damaged").empty());
}

TEST(StoreRecovery, ADamagedFileIsMovedAsideWholeAndReplacedSayingSoInOneLine) {
  struct Case {
    const char* name;
    bool copy;          // a clean exit came before the damage
    bool copyDamaged;   // and its copy is damaged too
    int32_t expected;   // "Cash" after recovery
    const char* outcome;
  };
  const Case cases[] = {
      {"copy from the last clean exit", true, false, 100, "continuing from the copy kept at the last clean exit"},
      {"no copy", false, false, kAbsent, "no copy from a clean exit to go back to, starting with fresh progress"},
      {"copy damaged too", true, true, kAbsent, "the copy from the last clean exit is damaged too ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("progress.db");
    const std::string good = md::lastGoodCopyPath(path);
    cleanRun(path, 100);
    if (!c.copy) fs::remove(good);
    if (c.copyDamaged) damage(good);
    {
      // A later run commits 250 and dies, leaving its commit in the write-ahead log.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        md::SqliteStore store(path);
        store.setInt("Cash", 250);
        store.commit();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string log = mdtest::fileBytes(path + "-wal");
      ASSERT_FALSE(log.empty());
      damage(path);
      const std::string bytes = mdtest::fileBytes(path);

      md::OpenedStore opened = md::openStoreRecovering(path);
      EXPECT_EQ(opened.store->getInt("Cash", kAbsent), c.expected);
      const auto aside = startingWith(dir.file(""), "progress.db.damaged-");
      ASSERT_EQ(aside.size(), 2u);  // the file and its log, the log named after the file
      const std::string moved = aside[0].size() < aside[1].size() ? aside[0] : aside[1];
      EXPECT_EQ(mdtest::fileBytes(moved), bytes);
      EXPECT_EQ(mdtest::fileBytes(moved + "-wal"), log);
      const std::string prefix =
          path + ": damaged progress store (integrity check: row 1 missing from index sqlite_autoindex_prefs_1";
      EXPECT_EQ(opened.notice.rfind(prefix, 0), 0u) << opened.notice;
      EXPECT_NE(opened.notice.find("; moved aside to " + moved + "; " + c.outcome), std::string::npos)
          << opened.notice;
      EXPECT_EQ(opened.notice.find('\n'), std::string::npos);

      opened.store->setInt("coin1", 1);
      opened.store->close();
    }
    md::OpenedStore again = md::openStoreRecovering(path);
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(again.store->getInt("coin1", kAbsent), 1);
    EXPECT_EQ(again.store->getInt("Cash", kAbsent), c.expected);
  }
}

TEST(StoreRecovery, AFileThatIsNotOursIsNeverMovedAndStopsTheStart) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  {
    mdtest::RawDb raw(path);
    raw.exec("PRAGMA application_id = 7; CREATE TABLE notes(x); INSERT INTO notes VALUES('mine')");
  }
  const std::string before = mdtest::fileBytes(path);
  try {
    md::openStoreRecovering(path);
    ADD_FAILURE() << "opened";
  } catch (const md::StoreError& e) {
    EXPECT_EQ(e.kind(), md::StoreError::Kind::Foreign);
    EXPECT_EQ(std::string(e.what()).rfind(path + ": not a Melon Drive progress store", 0), 0u) << e.what();
  }
  EXPECT_EQ(mdtest::fileBytes(path), before);
  EXPECT_TRUE(startingWith(dir.file(""), "progress.db.").empty());
}

}  // namespace
