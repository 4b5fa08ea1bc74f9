// The SQLite preference store: durability, batching into one transaction per commit, and
// the file it keeps.
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tests/platform/store/store_test_support.h"

namespace {

using mdtest::RawDb;
using TempDir = mdtest::StoreDir;

// Drives md::SqliteStore on real files in temporary folders and checks both what the store answers
// and what the file holds. Values go in by setInt, stay pending until commit or close, and are
// read back through the same store, a later one, or a raw connection that bypasses it. A dying
// program is a forked child that leaves by _exit, and a rival program is a second connection
// holding the write lock. kAbsent is the default handed to getInt: no test here stores it, so
// getting it back means the key is missing.
constexpr int32_t kAbsent = -12345;

TEST(SqliteStore, ValuesSurviveCloseAndReopenExactlyAsWritten) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  // Keys differing only in letter case are different keys; the limits round-trip.
  const std::vector<std::pair<std::string, int32_t>> written = {
      {"Cash", -2500},
      {"cash", 7},
      {"CASH", 0},
      {"coin1", 1},
      {"locked2", std::numeric_limits<int32_t>::max()},
      {"vehicle3color", std::numeric_limits<int32_t>::min()},
      {"policespawn", -1},
  };
  {
    md::SqliteStore store(path);
    for (const auto& [key, value] : written) store.setInt(key, value);
  }  // closing commits what is pending
  // A second store on the same path has no memory of the first, so what it answers must come from
  // the file.
  md::SqliteStore store(path);
  for (const auto& [key, value] : written) EXPECT_EQ(store.getInt(key, kAbsent), value) << key;
  // "coin1" was written and "Coin1" was not, so a lookup that ignored case would return 1 here.
  EXPECT_EQ(store.getInt("Coin1", kAbsent), kAbsent);
  EXPECT_EQ(store.getInt("coin2", kAbsent), kAbsent);
  // The count belongs to this store object: the first store's commit is not in it, and reading
  // adds none.
  EXPECT_EQ(store.commits(), 0);
}

TEST(SqliteStore, WritesAreReadAtOnceAndReachTheFileInOneTransactionPerCommit) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::SqliteStore store(path);
  // Opened after the store because a read-only connection cannot create the file. It stays open
  // throughout and sees what other programs would see: committed rows.
  RawDb raw(path, SQLITE_OPEN_READONLY);

  for (int i = 1; i <= 30; ++i) store.setInt("coin" + std::to_string(i), 1);
  store.setInt("Cash", 100);
  store.setInt("Cash", 130);  // the last write wins
  EXPECT_EQ(store.getInt("Cash", 0), 130);
  EXPECT_EQ(store.getInt("coin17", 0), 1);
  // Pending counts keys, not calls: 30 coins and "Cash" make 31, although "Cash" was set twice.
  EXPECT_EQ(store.pending(), 31u);
  // The query itself succeeds, so the table already exists from opening the store; just the rows
  // are still to come.
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "0");

  store.commit();
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(store.pending(), 0u);
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "31");
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Cash'"), "130");

  store.commit();  // nothing pending: no transaction
  EXPECT_EQ(store.commits(), 1);
  store.setInt("Cash", 90);
  store.commit();
  EXPECT_EQ(store.commits(), 2);
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Cash'"), "90");
}

TEST(SqliteStore, CommittedWritesSurviveTheProcessDyingAndUncommittedOnesDoNot) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  // The parent opens its store after the child has ended, since an SQLite connection must not be
  // carried across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      md::SqliteStore store(path);
      store.setInt("Cash", 4242);
      store.setInt("locked5", 1);
      store.commit();
      store.setInt("tutorialshow", 1);  // never committed
      _exit(0);                         // no destructors, no close
    } catch (...) {
      // A distinct exit code tells a thrown error from success, and _exit keeps the child from
      // running on into the rest of the test program.
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The commit lives only in the write-ahead log: the file was never closed.
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);

  // Opening has to bring the committed rows back out of the log that the dead child left behind.
  md::SqliteStore store(path);
  EXPECT_EQ(store.getInt("Cash", kAbsent), 4242);
  EXPECT_EQ(store.getInt("locked5", kAbsent), 1);
  EXPECT_EQ(store.getInt("tutorialshow", kAbsent), kAbsent);
}

TEST(SqliteStore, AFailedCommitThrowsWithThePathAndKeepsTheWritesForTheNextCommit) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::SqliteStore store(path);
  store.setInt("Cash", 500);
  store.setInt("coin3", 1);
  {
    RawDb other(path);
    // IMMEDIATE takes the write lock at once, with nothing written; a plain BEGIN would leave the
    // file unlocked and the commit below would succeed.
    other.exec("BEGIN IMMEDIATE");  // another writer holds the file
    try {
      store.commit();
      FAIL() << "commit succeeded while the file was locked";
    } catch (const md::StoreError& e) {
      // rfind with position 0 is a starts-with test: the message must begin with the path, and
      // what follows is left open.
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
    // A failed commit is not counted, and both keys stay pending and readable, so the caller need
    // not set them again.
    EXPECT_EQ(store.commits(), 0);
    EXPECT_EQ(store.pending(), 2u);
    EXPECT_EQ(store.getInt("Cash", 0), 500);
  }
  // The other connection went out of scope with its open transaction, so the lock is gone and the
  // same two writes now go through without being set again.
  store.commit();
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(RawDb(path, SQLITE_OPEN_READONLY).text("SELECT value FROM prefs WHERE key = 'Cash'"), "500");
}

TEST(SqliteStore, ANewOrZeroLengthFileIsGivenTheStoreLayout) {
  struct Case {
    const char* name;
    bool zeroLengthFile;
  };
  for (const Case& c : {Case{"missing file and folders", false}, Case{"zero-length file", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // None of the folders a, b and c exists, so in this case the store has to make them before it
    // can make the file.
    const std::string path = c.zeroLengthFile ? dir.file("progress.db") : dir.file("a/b/c/progress.db");
    // Opening the stream creates the file; nothing is written to it, so its length stays zero.
    if (c.zeroLengthFile) std::ofstream(path, std::ios::binary).flush();
    {
      md::SqliteStore store(path);
      EXPECT_EQ(store.path(), path);
      store.setInt("dist", 12);
    }
    RawDb raw(path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(raw.text("PRAGMA application_id"), std::to_string(md::kStoreApplicationId));
    EXPECT_EQ(raw.text("PRAGMA user_version"), "1");
    // WAL mode is recorded in the file itself, so a fresh connection reports it without having set
    // it.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    // SQLite keeps the text of the CREATE statement, so this compares column order, types and even
    // spacing with the documented layout.
    EXPECT_EQ(raw.text("SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    EXPECT_EQ(md::SqliteStore(path).getInt("dist", kAbsent), 12);
  }
}

TEST(SqliteStore, AFileWrittenByHandInTheDocumentedLayoutOpens) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  {
    RawDb raw(path);
    // The script sets the id, the version and the table, and no journal mode. The value for "Cash"
    // is the smallest int32_t, which must come through the file's wider integers unchanged.
    raw.exec(
        "PRAGMA application_id = 1298492484; PRAGMA user_version = 1;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
        "INSERT INTO prefs VALUES('Cash', -2147483648), ('level2unlocked', 1);");
  }
  md::SqliteStore store(path);
  EXPECT_EQ(store.getInt("Cash", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.getInt("level2unlocked", 0), 1);
}

TEST(SqliteStore, APathThatCannotHoldTheFileIsAnErrorNamingIt) {
  TempDir dir;
  std::ofstream(dir.file("plain"), std::ios::binary) << "x";
  std::filesystem::create_directory(dir.file("folder"));
  // The first path is itself a folder; the second needs a folder where the regular file "plain"
  // stands.
  for (const std::string& path : {dir.file("folder"), dir.file("plain/progress.db")}) {
    SCOPED_TRACE(path);
    try {
      md::SqliteStore store(path);
      ADD_FAILURE() << "opened";
    } catch (const md::StoreError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_EQ(e.path(), path);
    }
  }
}

TEST(SqliteStore, ADeviceOrFifoAtThePathOrBesideItIsRefusedAndStaysWhatItWas) {
  // Through a link to /dev/null: were the check ever lost, a rename would replace the
  // link here, never the device itself.
  TempDir dir;
  struct Case {
    const char* name;    // what is made in the folder
    const char* where;   // the file the message names beside the store, "" the store itself
    const char* kind;
  };
  const Case cases[] = {
      {"progress.db", "", "a character device"},
      {"progress.db", "", "a FIFO"},
      {"progress.db-wal", "progress.db-wal", "a FIFO"},
      {"progress.db.new", "progress.db.new", "a character device"},
      {"progress.db.last-good", "progress.db.last-good", "a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.kind);
    // The cases share one folder, so it is emptied first; a leftover would be mistaken below for
    // something the store made.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(""))) std::filesystem::remove(entry.path());
    const std::string special = dir.file(c.name);
    if (std::string(c.kind) == "a FIFO") {
      ASSERT_EQ(mkfifo(special.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/null", special);
    }
    const std::string path = dir.file("progress.db");
    try {
      md::SqliteStore store(path);
      ADD_FAILURE() << "opened";
    } catch (const md::StoreError& e) {
      // For the store itself the message reads "<path>: is a FIFO, ..."; for a neighbour it names
      // that file as well, "<path>: <folder>/progress.db-wal is a FIFO, ...".
      const std::string named = *c.where ? dir.file(c.where) + " is " : std::string("is ");
      EXPECT_EQ(std::string(e.what()), path + ": " + named + c.kind + ", not a regular file; left untouched");
    }
    std::error_code ec;
    // is_fifo follows links while is_symlink looks at the link itself, so the pair shows that a
    // FIFO is still a FIFO and a link still a link.
    EXPECT_EQ(std::filesystem::is_fifo(special, ec), std::string(c.kind) == "a FIFO");
    EXPECT_EQ(std::filesystem::is_symlink(special), std::string(c.kind) != "a FIFO");
    // One entry means the special file alone: the refusal came before any database, log or copy
    // was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), {}), 1) << "something was made";
  }
}

TEST(SqliteStore, AnUpdateChangesTheRowInPlace) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::SqliteStore store(path);
  store.setInt("Cash", 1);
  store.commit();
  // This second row makes the check below meaningful. With "Cash" alone at rowid 1, deleting and
  // adding it again would give 1 once more; with coin1 at 2, a re-added "Cash" would get 3.
  store.setInt("coin1", 1);
  store.commit();
  RawDb raw(path, SQLITE_OPEN_READONLY);
  const std::string row = raw.text("SELECT rowid FROM prefs WHERE key = 'Cash'");
  store.setInt("Cash", 2);
  store.commit();
  EXPECT_EQ(raw.text("SELECT rowid FROM prefs WHERE key = 'Cash'"), row);  // not deleted and added anew
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Cash'"), "2");
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "2");
}

// Holds the file's write lock from another connection, as another program would, and
// lets go after `holdMs` (never, when negative) or when the holder is destroyed.
class LockHolder {
 public:
  LockHolder(const std::string& path, int holdMs) : raw_(path) {
    // The lock is taken before the constructor returns and before the thread starts, so the caller
    // can rely on the file being locked from the next statement on.
    raw_.exec("BEGIN IMMEDIATE");
    if (holdMs >= 0)
      thread_ = std::thread([this, holdMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        release();
      });
  }
  // The thread holds a pointer to this object, so the object must not be copied or moved.
  LockHolder(const LockHolder&) = delete;
  ~LockHolder() {
    // Joining comes first: the thread uses the other members, and destroying a std::thread that is
    // still joinable ends the program. With a timed hold this waits until the time is up.
    if (thread_.joinable()) thread_.join();
    release();
  }

 private:
  void release() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Both the thread and the destructor come here. The flag makes the second call do nothing, as
    // a COMMIT with no transaction open is an error in SQLite.
    if (!released_) raw_.exec("COMMIT");
    released_ = true;
  }
  RawDb raw_;
  std::mutex mutex_;
  bool released_ = false;
  std::thread thread_;
};

TEST(SqliteStore, ACommitWaitsForAShortLockHeldByAnotherProgram) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::StoreWaits waits;
  waits.commitMs = 10000;  // far longer than the lock is held
  md::SqliteStore store(path, waits);
  store.setInt("Cash", 500);
  {
    // The lock is already held when commit starts and goes after about 30 ms, so a commit that
    // gave up at once would throw here.
    LockHolder other(path, 30);
    store.commit();
  }
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(RawDb(path, SQLITE_OPEN_READONLY).text("SELECT value FROM prefs WHERE key = 'Cash'"), "500");
}

TEST(SqliteStore, ClosingRetriesTheCommitThenNamesTheFileAndWhatWasNotSaved) {
  struct Case {
    const char* name;
    int holdMs;  // how long another program keeps the file locked; -1: for good
    bool saved;
  };
  for (const Case& c : {Case{"lock let go while closing", 30, true}, Case{"lock kept", -1, false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("progress.db");
    md::StoreWaits waits;
    // With no waiting allowed, a commit that meets the lock fails straight away.
    waits.commitMs = 0;
    waits.exitAttempts = 3;
    // Where the lock is let go, closing may wait far longer than the 30 ms hold; where it is kept,
    // a short wait just keeps the test quick.
    waits.exitMs = c.saved ? 10000 : 5;
    md::SqliteStore store(path, waits);
    store.setInt("Cash", 500);
    store.setInt("coin3", 1);
    // The commit below has to be tried while this hold is still on. Declared after the store, the
    // holder is also destroyed before it.
    LockHolder other(path, c.holdMs);
    EXPECT_THROW(store.commit(), md::StoreError);  // a frame's commit does not wait
    if (c.saved) {
      EXPECT_NO_THROW(store.close());
      EXPECT_EQ(store.pending(), 0u);
    } else {
      try {
        store.close();
        ADD_FAILURE() << "closed without saving and without a word";
      } catch (const md::StoreError& e) {
        // The two keys are "Cash" and "coin3", and the three attempts are exitAttempts; the text
        // is compared whole, down to SQLite's own reason.
        EXPECT_EQ(std::string(e.what()), path + ": 2 stored keys not saved after 3 attempts: commit failed: database is locked");
      }
    }
    // After a failed close, a second one neither tries again nor repeats the error.
    EXPECT_NO_THROW(store.close());  // closed once, whatever happened
  }
}

TEST(SqliteStore, EachCleanCloseKeepsACheckedCopyAndADeathKeepsTheOneBefore) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  const std::string good = md::lastGoodCopyPath(path);
  {
    md::SqliteStore store(path);
    // Opening a new store makes no copy; that happens at a clean close.
    EXPECT_FALSE(std::filesystem::exists(good));
    store.setInt("Cash", 100);
  }
  ASSERT_TRUE(std::filesystem::exists(good));
  // Comparing the whole map also shows that the copy holds no key besides "Cash".
  EXPECT_EQ(md::readStoreFile(good), (std::unordered_map<std::string, int32_t>{{"Cash", 100}}));
  // A copy is one file of its own, in the documented layout.
  EXPECT_FALSE(std::filesystem::exists(good + "-wal"));
  EXPECT_EQ(RawDb(good, SQLITE_OPEN_READONLY).text("PRAGMA application_id"), std::to_string(md::kStoreApplicationId));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    md::SqliteStore store(path);
    store.setInt("Cash", 200);
    store.commit();
    _exit(0);  // killed: no clean close, no new copy
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child committed 200 but never closed, so the copy still holds the value from the last
  // clean close.
  EXPECT_EQ(md::readStoreFile(good).at("Cash"), 100);
  {
    md::SqliteStore store(path);
    // This store writes nothing, yet its clean close must bring the copy up to the 200 recovered
    // from the dead child.
    EXPECT_EQ(store.getInt("Cash", 0), 200);
  }
  EXPECT_EQ(md::readStoreFile(good).at("Cash"), 200);
  EXPECT_FALSE(std::filesystem::exists(good + ".new"));
}

// What a program killed inside its first transaction leaves under a rollback journal:
// some pages of the new file written, and the journal that undoes them.
void killedInsideFirstTransaction(const std::string& path, bool withEarlierCommit) {
  const pid_t child = fork();
  if (child == 0) {
    RawDb raw(path);
    raw.exec("PRAGMA cache_size = 1");  // pages reach the file before the commit
    if (withEarlierCommit)
      raw.exec("PRAGMA application_id = 1298492484; PRAGMA user_version = 1;"
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "INSERT INTO prefs VALUES('Cash', 77);");
    // IF NOT EXISTS lets one statement serve both cases, with the table already committed or made
    // inside the transaction that is about to be cut short.
    raw.exec("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    // 2000 keys of over 200 characters come to more than 400,000 bytes, far beyond a one-page
    // cache, so changed pages have to spill into the file.
    for (int i = 0; i < 2000; ++i)
      raw.exec("INSERT INTO prefs VALUES('filler" + std::to_string(i) + std::string(200, 'x') + "', 1)");
    // Leaving without COMMIT and without closing the connection is what keeps the journal on disk;
    // an orderly close would roll back and remove it.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(SqliteStore, AFileLeftWithAnInterruptedTransactionOpensAsItLastCommitted) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "store with a commit before" : "killed inside the first start");
    TempDir dir;
    const std::string path = dir.file("progress.db");
    killedInsideFirstTransaction(path, earlier);
    // Without a journal left behind, the child would not have died mid-transaction and the checks
    // below would prove nothing.
    ASSERT_GT(std::filesystem::file_size(path + "-journal"), 0u);
    md::SqliteStore store(path);
    // Opening must undo the half-written pages first: 77 is back when it was committed earlier,
    // and otherwise the store is empty.
    EXPECT_EQ(store.getInt("Cash", kAbsent), earlier ? 77 : kAbsent);
    EXPECT_EQ(store.getInt("filler0" + std::string(200, 'x'), kAbsent), kAbsent);
    store.setInt("Cash", 5);
    store.close();
    EXPECT_EQ(md::SqliteStore(path).getInt("Cash", kAbsent), 5);
  }
}

TEST(SqliteStore, AReadOnlyFileAndAReadOnlyFolderAreRefusedAlikeAtOpen) {
  struct Case {
    const char* name;
    bool folderReadOnly;
    const char* reason;
  };
  // Each reason is matched as a beginning, so the folder case can stop before the part of the
  // message that varies.
  for (const Case& c : {Case{"read-only file", false, "cannot be written (read-only file); left untouched"},
                        Case{"read-only folder", true, "cannot be written (read-only folder "}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.file("data");
    const std::string path = folder + "/progress.db";
    {
      md::SqliteStore store(path);
      store.setInt("Cash", 9);
    }
    std::filesystem::remove(md::lastGoodCopyPath(path));
    const std::string before = mdtest::fileBytes(path);
    // Root is not held back by permission bits, so under root the files are handed to another user
    // for the attempt to open them.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(dir.file("").c_str(), mdtest::kNobody, mdtest::kNobody), 0);
      ASSERT_EQ(chown(folder.c_str(), mdtest::kNobody, mdtest::kNobody), 0);
      ASSERT_EQ(chown(path.c_str(), mdtest::kNobody, mdtest::kNobody), 0);
    }
    std::filesystem::permissions(c.folderReadOnly ? folder : path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Errors are caught inside and turned into text, with the kind in front, so that one string
    // carries the whole outcome back.
    const std::string answer = mdtest::asUser([&] {
      try {
        md::SqliteStore store(path);
        return std::string("opened");
      } catch (const md::StoreError& e) {
        return std::string(e.kind() == md::StoreError::Kind::Unwritable ? "unwritable " : "other ") + e.what();
      }
    });
    EXPECT_EQ(answer.rfind("unwritable " + path + ": " + c.reason, 0), 0u) << answer;
    // The folder gets its write permission back so that its contents can be removed afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(mdtest::fileBytes(path), before);
  }
}

}  // namespace
