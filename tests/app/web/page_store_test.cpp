// The web game's store: the page going away is a clean exit (pending keys saved, the
// last-known-good copy kept), the page coming back opens the file again as a start does,
// and a damaged file at either open gets the desktop's recovery and notice.
#include "app/web/page_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/store_test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(PageStore, GoingAwayIsACleanExitAndComingBackReopens) {
  mdtest::StoreDir dir;
  const std::string path = dir.file("progress.db");
  app::PageStore store(path);
  EXPECT_TRUE(store.notice().empty());
  store.setInt("Cash", 700);
  store.commit();
  store.setInt("Coins", 3);  // pending when the page goes away
  const int before = store.commits();

  store.close();
  EXPECT_FALSE(store.isOpen());
  EXPECT_TRUE(fs::exists(md::lastGoodCopyPath(path)));
  EXPECT_EQ(md::readStoreFile(md::lastGoodCopyPath(path)).at("Coins"), 3);
  EXPECT_GT(store.commits(), before);  // the closing commit counts: the folder is written out
  EXPECT_THROW(store.getInt("Cash", 0), md::StoreError);  // nothing may use it while away

  EXPECT_EQ(store.reopen(), "");
  EXPECT_EQ(store.getInt("Cash", 0), 700);
  EXPECT_EQ(store.getInt("Coins", 0), 3);
  const int reopened = store.commits();
  store.setInt("Cash", 800);
  store.commit();
  EXPECT_EQ(store.commits(), reopened + 1);  // counted on across the files' lives
}

TEST(PageStore, ADamagedFileOnComingBackIsRecoveredFromTheCopyWithTheNotice) {
  mdtest::StoreDir dir;
  const std::string path = dir.file("progress.db");
  app::PageStore store(path);
  store.setInt("Cash", 700);
  store.close();
  fs::resize_file(path, fs::file_size(path) - 1);  // cut off while the page was away

  const std::string notice = store.reopen();
  EXPECT_NE(notice.find(path + ": damaged progress store ("), std::string::npos) << notice;
  EXPECT_NE(notice.find("continuing from the copy kept at the last clean exit"), std::string::npos) << notice;
  EXPECT_EQ(store.getInt("Cash", 0), 700);
}

TEST(PageStore, AForeignFileIsRefusedAtTheStartAsOnTheDesktop) {
  mdtest::StoreDir dir;
  const std::string path = dir.file("progress.db");
  {
    md::SqliteStore other(dir.file("other.db"));
  }
  fs::copy_file(dir.file("other.db"), path);
  // Marked as another program's: application_id 0 in the header (offset 68).
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, 68, SEEK_SET);
  const unsigned char zero[4] = {0, 0, 0, 0};
  std::fwrite(zero, 1, 4, f);
  std::fclose(f);
  fs::remove(dir.file("other.db-wal"));
  try {
    app::PageStore store(path);
    FAIL() << "a foreign file was opened";
  } catch (const md::StoreError& e) {
    EXPECT_EQ(e.kind(), md::StoreError::Kind::Foreign) << e.what();
  }
}

}  // namespace
