// What a player gets when the progress file is damaged: the file moved aside as it was,
// the copy from the last clean exit (or fresh progress) in its place, and one line saying so.
#include "platform/store/store_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <random>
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


namespace spots {

// Where a byte may be changed: every class of place in a store file.
enum class Place { Header, SchemaPage, DataPage, IndexPage, CutEnd };

struct Layout {
  std::size_t pageSize = 0;
  std::size_t dataPage = 0;   // the prefs table's root page, from 1
  std::size_t indexPage = 0;  // its key index's root page
};

Layout layoutOf(const std::string& path) {
  mdtest::RawDb raw(path, SQLITE_OPEN_READONLY);
  Layout l;
  l.pageSize = std::stoul(raw.text("PRAGMA page_size"));
  l.dataPage = std::stoul(raw.text("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
  l.indexPage = std::stoul(raw.text("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'"));
  return l;
}

// A byte in use at a random spot of `page` (from 1), past the file header on the first:
// one that is not zero, as the free space between a page's parts is.
std::size_t inPage(std::mt19937& rng, const Layout& l, std::size_t page, const std::string& bytes) {
  const std::size_t from = page == 1 ? 100 : 0;
  for (;;) {
    const std::size_t at = (page - 1) * l.pageSize + from + rng() % (l.pageSize - from);
    if (bytes[at] != 0) return at;
  }
}

}  // namespace spots

TEST(StoreRecovery, EveryKindOfDamageToAFileOfOursIsRecoveredAndNeverRefused) {
  // Whatever SQLite makes of a damaged file that still carries our id and version, it is
  // either read as it is (a changed byte inside a stored number cannot be told) and keeps
  // writes, or moved aside byte for byte with the copy from the last clean exit in its place.
  using spots::Place;
  TempDir dir(TempDir::memoryBase());
  const std::string path = dir.file("progress.db");
  const std::string good = md::lastGoodCopyPath(path);
  {
    md::SqliteStore store(path);
    store.setInt("Cash", 1234);
    for (int i = 1; i <= 30; ++i) store.setInt("coin" + std::to_string(i), 1);
    for (int i = 1; i <= 8; ++i) store.setInt("vehicle" + std::to_string(i) + "color", i);
  }
  const std::string original = mdtest::fileBytes(path);
  const std::string copy = mdtest::fileBytes(good);
  const spots::Layout layout = spots::layoutOf(path);
  ASSERT_GT(original.size(), 3 * layout.pageSize - 1);
  ASSERT_NE(layout.dataPage, layout.indexPage);

  // A longer run: MD_STORE_DAMAGE_TRIALS=2000 (per kind of place).
  const char* asked = std::getenv("MD_STORE_DAMAGE_TRIALS");
  const int trials = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 40;
  std::mt19937 rng(23091);
  const Place places[] = {Place::Header, Place::SchemaPage, Place::DataPage, Place::IndexPage, Place::CutEnd};
  for (const Place place : places) {
    int recovered = 0;
    for (int trial = 0; trial < trials; ++trial) {
      std::string bytes = original;
      std::size_t at = 0;
      switch (place) {
        case Place::Header:
          // Everything but the id and version, which say whose file it is.
          do at = rng() % 100; while ((at >= 60 && at < 64) || (at >= 68 && at < 72));
          break;
        case Place::SchemaPage: at = spots::inPage(rng, layout, 1, bytes); break;
        case Place::DataPage: at = spots::inPage(rng, layout, layout.dataPage, bytes); break;
        case Place::IndexPage: at = spots::inPage(rng, layout, layout.indexPage, bytes); break;
        case Place::CutEnd: at = 72 + rng() % (bytes.size() - 72); break;
      }
      if (place == Place::CutEnd) {
        bytes.resize(at);
      } else {
        const char was = bytes[at];
        while (bytes[at] == was) bytes[at] = static_cast<char>(rng());
      }
      SCOPED_TRACE("place " + std::to_string(static_cast<int>(place)) + ", byte " + std::to_string(at) +
                   (place == Place::CutEnd ? " onwards cut" : " changed"));
      for (const auto& entry : fs::directory_iterator(dir.file(""))) fs::remove(entry.path());
      mdtest::writeBytes(path, bytes);
      mdtest::writeBytes(good, copy);

      md::OpenedStore opened;
      try {
        opened = md::openStoreRecovering(path);
      } catch (const md::StoreError& e) {
        ADD_FAILURE() << "refused: " << e.what();
        continue;
      }
      if (!opened.notice.empty()) {
        ++recovered;
        const auto aside = startingWith(dir.file(""), "progress.db.damaged-");
        ASSERT_EQ(aside.size(), 1u) << opened.notice;
        EXPECT_EQ(mdtest::fileBytes(aside[0]), bytes);
        EXPECT_EQ(opened.notice.rfind(path + ": damaged progress store (", 0), 0u) << opened.notice;
        EXPECT_NE(opened.notice.find("continuing from the copy kept at the last clean exit"), std::string::npos)
            << opened.notice;
        EXPECT_EQ(opened.store->getInt("Cash", kAbsent), 1234);
      }
      opened.store->setInt("Cash", 2000);
      opened.store->setInt("probe", 7);
      ASSERT_NO_THROW(opened.store->close());
      md::OpenedStore again = md::openStoreRecovering(path);
      EXPECT_EQ(again.notice, "");
      EXPECT_EQ(again.store->getInt("Cash", kAbsent), 2000);
      EXPECT_EQ(again.store->getInt("probe", kAbsent), 7);
      if (testing::Test::HasFailure()) return;
    }
    // Damage in unused space or inside a stored number goes unnoticed; not all of it does.
    EXPECT_GT(recovered, trials / 8) << "place " << static_cast<int>(place);
  }
}

TEST(StoreRecovery, ProgramsRecoveringOneDamagedFileAtOnceMoveItAsideOnceAndKeepEachOthersWrites) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  cleanRun(path, 100);
  damage(path);
  const std::string bytes = mdtest::fileBytes(path);
  constexpr int kPrograms = 4;
  std::vector<pid_t> children;
  for (int n = 0; n < kPrograms; ++n) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        md::OpenedStore opened = md::openStoreRecovering(path);
        if (opened.store->getInt("Cash", kAbsent) != 100) _exit(4);
        opened.store->setInt("program" + std::to_string(n), 1);
        opened.store->close();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "program %d: %s\n", n, e.what());
        _exit(3);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const auto aside = startingWith(dir.file(""), "progress.db.damaged-");
  ASSERT_EQ(aside.size(), 1u) << aside.back();
  EXPECT_EQ(mdtest::fileBytes(aside[0]), bytes);
  md::OpenedStore after = md::openStoreRecovering(path);
  EXPECT_EQ(after.notice, "");
  EXPECT_EQ(after.store->getInt("Cash", kAbsent), 100);
  for (int n = 0; n < kPrograms; ++n) EXPECT_EQ(after.store->getInt("program" + std::to_string(n), 0), 1) << n;
}

TEST(StoreRecovery, AFileWhoseIdOrVersionIsChangedIsNoLongerOursAndStaysWhereItIs) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  cleanRun(path, 40);
  for (const std::size_t at : {60u, 63u, 68u, 71u}) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::string bytes = mdtest::fileBytes(md::lastGoodCopyPath(path));
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    mdtest::writeBytes(path, bytes);
    EXPECT_THROW(md::openStoreRecovering(path), md::StoreError);
    EXPECT_EQ(mdtest::fileBytes(path), bytes);
    EXPECT_TRUE(startingWith(dir.file(""), "progress.db.damaged").empty());
  }
}

}  // namespace
