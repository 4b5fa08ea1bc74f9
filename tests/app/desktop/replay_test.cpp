// Replays: a run recorded as the desktop records it (input lines, frame times, the store as
// first read, a fingerprint per frame) plays back headless with every fingerprint equal; a
// change to the world shows at the first frame it touches; bad files are refused by name.
#include "app/desktop/replay.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/desktop/world_hash.h"
#include "app/host/game_host.h"
#include "platform/input/pointer_router.h"
#include "platform/store/memory_store.h"
#include "platform/store/tracking_store.h"
#include "support/temp_dir.h"

namespace {

using Kind = app::InputLine::Kind;

// Plays a short session on the shipped scenes the way the desktop loop does, recording it.
class RecordedRun {
 public:
  // The store's callback passes each key's first read to the recorder, which is how starting
  // balances get into the file. Giving the host tracked_ rather than device is what makes its
  // reads visible.
  RecordedRun(const std::string& file, md::MemoryStore& device)
      : recorder_(file, {1280, 720}),
        tracked_(device, [this](const std::string& k, std::optional<int32_t> v) { recorder_.firstRead(k, v); }) {
    app::HostOptions ho;
    ho.scenesDir = app::dataDir() + "/scenes";
    ho.store = &tracked_;
    host_ = std::make_unique<app::GameHost>(ho);
    router_ = std::make_unique<md::PointerRouter>(host_->world());
    router_->setScreenSize({1280, 720});
    host_->start();
  }
  // One line goes to both the recorder and the world, so the file holds exactly the input that was
  // applied, ahead of the frame that follows it.
  void feed(const app::InputLine& line) {
    recorder_.input(line);
    app::apply(line, host_->world(), *router_);
  }
  // A click on a shown object's centre, as the mouse would make it.
  void click(const std::string& name) {
    md::SceneObject* o = host_->world().find(name);
    // A failed ASSERT leaves only click(); the calling session goes on.
    ASSERT_NE(o, nullptr) << name;
    const md::UiElement* e = router_->layout().find(o);
    ASSERT_NE(e, nullptr) << name << " is not on the screen";
    feed({Kind::PointerDown, "", false, 0, e->rect.center()});
    feed({Kind::PointerUp, "", false, 0, e->rect.center()});
  }
  // The fingerprint is taken after both the host's frame and frameDone(). A replay has to take it
  // at the same point for the values to agree.
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      host_->frame(dt);
      router_->frameDone();
      recorder_.frame(dt, app::worldHash(host_->world(), tracked_));
    }
  }
  md::World& world() { return host_->world(); }

 private:
  // The order of these members matters. recorder_ is built before tracked_, whose callback writes
  // to it, and host_ and router_ come last so that they are destroyed before the store and the
  // world they use.
  app::ReplayRecorder recorder_;
  md::TrackingStore tracked_;
  std::unique_ptr<app::GameHost> host_;
  std::unique_ptr<md::PointerRouter> router_;
};

// A file that cannot be opened reads as an empty string.
std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplayTest : public ::testing::Test {
 protected:
  // A session from the menu into free driving, with uneven frame times and a stored balance.
  void record() {
    md::MemoryStore device;
    // Cash is stored and coin1 is not, which gives the recording both a "read" and an "absent"
    // line.
    device.setInt("Cash", 1234);
    device.setInt("tutorialshow", 1);
    RecordedRun run(file, device);
    run.frames(2, 1.0f / 60);
    run.click("CarSelectionButton");
    run.frames(3, 0.0171f);
    run.click("Select1");
    run.click("BackButton");
    run.frames(3, 1.0f / 144);
    run.click("FreeDriveButton");
    run.frames(3, 0.02f);
    run.feed({Kind::Key, "W", true, 0, {0, 0}});
    run.frames(30, 1.0f / 60);
    run.feed({Kind::Key, "W", false, 0, {0, 0}});
    // A resize is recorded as input too; it falls after frame 41 (2 + 3 + 3 + 3 + 30).
    run.feed({Kind::Screen, "", false, 0, {1920, 1080}});
    run.frames(5, 0.033f);
    // Shows that the clicks really led into driving; otherwise the frames could match without
    // covering it.
    ASSERT_EQ(run.world().sceneIndex(), 4);
    ASSERT_NE(run.world().findWithTag("Player"), nullptr);
  }
  // Plays the file back with checking on and hands out both streams. No store is passed in, so the
  // balances have to come from the recording.
  int replay(std::string& out, std::string& err) {
    app::ReplayOptions o;
    o.file = file;
    o.check = true;
    o.scenesDir = app::dataDir() + "/scenes";
    std::ostringstream os, es;
    const int code = app::runReplay(o, os, es);
    out = os.str();
    err = es.str();
    return code;
  }
  // Declared before file, whose initializer uses it.
  mdtest::TempDir dir;
  std::string file = (dir.path() / "run.replay").string();
};

TEST_F(ReplayTest, ARecordedRunReplaysWithEveryFrameAsRecorded) {
  record();
  const std::string text = read(file);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("melondrive replay 1\nscreen 1280 720\n", 0), 0u);
  EXPECT_NE(text.find("read Cash 1234\n"), std::string::npos);
  EXPECT_NE(text.find("absent coin1\n"), std::string::npos);
  EXPECT_NE(text.find("frame 0.0171 "), std::string::npos);
  std::string out, err;
  EXPECT_EQ(replay(out, err), app::kReplayMatched) << out << err;
  // The frames of record() add up: 2 + 3 + 3 + 3 + 30 + 5 = 46.
  EXPECT_EQ(out, "replay " + file + ": 46 frames, every one as recorded\n");
  EXPECT_EQ(err, "");
}

TEST_F(ReplayTest, TheFirstFrameThatDiffersIsNamed) {
  record();
  // Frame 20 had a different world: the recording says another fingerprint there.
  std::istringstream in(read(file));
  std::ostringstream changed;
  int frames = 0, line = 0, changedLine = 0;
  for (std::string l; std::getline(in, l);) {
    ++line;
    // The prefix is tested first, so that frames counts only frame lines while line counts all of
    // them; the message names both numbers.
    if (l.rfind("frame ", 0) == 0 && ++frames == 20) {
      // A frame line ends in its 16-digit fingerprint, so cutting 16 characters keeps the frame
      // time as it was.
      l = l.substr(0, l.size() - 16) + "0123456789abcdef";
      changedLine = line;
    }
    changed << l << "\n";
  }
  // The temporary stream is closed at the end of this statement, before replay() opens the file.
  std::ofstream(file) << changed.str();
  std::string out, err;
  EXPECT_EQ(replay(out, err), app::kReplayDiffered);
  EXPECT_NE(out.find("frame 20 (line " + std::to_string(changedLine) + ") differs from the recording: expected "
                     "0123456789abcdef, got "),
            std::string::npos)
      << out;
}

TEST_F(ReplayTest, ABadFileIsRefusedWithItsNameAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ":1: not a Melon Drive replay (the first line must be 'melondrive replay 1')"},
      {"melondrive replay 2\n", ":1: not a Melon Drive replay (the first line must be 'melondrive replay 1')"},
      {"melondrive replay 1\nframe 0 0000000000000000\n", ":2: frame time '0' is not a number of seconds above 0 and at most 1"},
      {"melondrive replay 1\nframe 0.016 beef\n", ":2: hash 'beef' is not 16 hexadecimal digits"},
      {"melondrive replay 1\n# a note\nread Cash lots\n", ":3: expected 'read KEY VALUE' with a 32-bit whole number"},
      {"melondrive replay 1\nread Cash 1\nabsent Cash\n", ":3: key 'Cash' is given twice"},
      {"melondrive replay 1\nkey W down\nteleport 1 2 3\n", ":3: unknown line 'teleport 1 2 3' (not an input line)"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    std::ofstream(file) << text;
    std::string out, err;
    EXPECT_EQ(replay(out, err), app::kReplayBad);
    EXPECT_EQ(err, file + reason + "\n");
  }
  // A missing file has no line to point at, so its message carries only the name.
  std::filesystem::remove(file);
  std::string out, err;
  EXPECT_EQ(replay(out, err), app::kReplayBad);
  EXPECT_EQ(err, file + ": cannot open replay\n");
}

TEST_F(ReplayTest, EchoedInputIsEscapedAndShortened) {
  // The word's 8 letters and 300000 more make the 300008 bytes in the message, of which the first
  // 60 are shown.
  const std::string longLine = "teleport" + std::string(300000, 'x');
  // Control bytes must come out as visible text such as \x1b; written raw, that one could recolour
  // the terminal showing the message. The last row checks a key, which is echoed by a different
  // message.
  const std::pair<std::string, std::string> cases[] = {
      {"melondrive replay 1\nwarp \x1b[31mred\n", ":2: unknown line 'warp \\x1b[31mred' (not an input line)"},
      {"melondrive replay 1\n" + longLine + "\n",
       ":2: unknown line '" + longLine.substr(0, 60) + "... (300008 bytes)' (not an input line)"},
      {"melondrive replay 1\nread Ca\x07sh 1\nabsent Ca\x07sh\n", ":3: key 'Ca\\x07sh' is given twice"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(reason);
    std::ofstream(file, std::ios::binary) << text;
    std::string out, err;
    EXPECT_EQ(replay(out, err), app::kReplayBad);
    EXPECT_EQ(err, file + reason + "\n");
  }
}

TEST_F(ReplayTest, OnlyARegularFileOfAtMostTheLimitIsReadAndNothingBlocks) {
  const std::string fifo = (dir.path() / "fifo").string();
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir.path() / "big.replay").string();
  std::ofstream(big) << app::kReplayHeader << "\n";
  // Grows the file to one byte over the limit without writing that much. Its header is valid, so
  // the size is the only ground for refusal.
  std::filesystem::resize_file(big, app::kMaxReplayBytes + 1);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, ": cannot read replay: not a regular file"},
      {"/dev/zero", ": cannot read replay: not a regular file"},
      {dir.path().string(), ": cannot read replay: not a regular file"},
      {big, ": cannot read replay: larger than " + std::to_string(app::kMaxReplayBytes) + " bytes"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    // replay() reads whatever this member names.
    file = path;
    std::string out, err;
    EXPECT_EQ(replay(out, err), app::kReplayBad);
    EXPECT_EQ(err, path + reason + "\n");
  }
}

TEST(ReplayRecorder, APathThatIsNotARegularFileIsRefusedNamedAndLeftAlone) {
  mdtest::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (dir.path() / "null.replay").string();
  // The link's target decides: the expected problem is that of /dev/null, not that it is a link.
  std::filesystem::create_symlink("/dev/null", link);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/null", "it is a character device, not a regular file"},
      {"/dev/full", "it is a character device, not a regular file"},
      {link, "it is a character device, not a regular file"},
      {fifo, "it is a FIFO, not a regular file"},
      {dir.path().string(), "it is a folder, not a regular file"},
      {(dir.path() / "missing/run.replay").string(), "no folder " + (dir.path() / "missing").string()},
  };
  for (const auto& [path, problem] : cases) {
    SCOPED_TRACE(path);
    try {
      app::ReplayRecorder recorder(path, {1280, 720});
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), path + ": cannot be written (--record): " + problem);
    }
  }
  // A refusal must not replace what was there with a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(ReplayRecorder, AWriteThatDoesNotReachTheFileIsReportedWithThePath) {
  // A full disk, as a file-size limit makes one: the frame's write fails.
  mdtest::TempDir dir;
  const std::string file = (dir.path() / "run.replay").string();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The size limit and the ignored signal belong to a process, so a child takes them on and the
  // test's own process keeps writing freely. The child's memory is separate, hence the pipe for
  // its message.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // By default this signal ends the process when the limit is passed; ignored, the write fails
    // with "File too large" instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string said = "no failure";
    try {
      app::ReplayRecorder recorder(file, {1280, 720});
      // A line such as "frame 0.016 0000000000001234" takes 29 bytes with its newline, so 1000 of
      // them far exceed the 4096 allowed.
      for (int i = 0; i < 1000; ++i) recorder.frame(0.016f, 0x1234);
    } catch (const std::runtime_error& e) {
      said = e.what();
    }
    if (::write(fds[1], said.data(), said.size()) < 0) _exit(2);
    // Leaves without the cleanup a normal exit would run, which belongs to the parent's copy of
    // the test program.
    _exit(0);
  }
  // While the parent held this end open, the loop below would never see the end of the data.
  close(fds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  // Compared as a prefix, leaving open which frame the file ends at.
  EXPECT_EQ(said.rfind(file + ": the replay cannot be written (--record): File too large; it ends at frame ", 0), 0u)
      << said;
}

TEST(WorldHash, ChangesWithPosesBalancesAndStoredKeys) {
  app::HostOptions ho;
  ho.scenesDir = app::dataDir() + "/scenes";
  md::MemoryStore device;
  md::TrackingStore tracked(device);
  ho.store = &tracked;
  app::GameHost host(ho);
  host.start();
  host.frame(1.0f / 60);
  const uint64_t before = app::worldHash(host.world(), tracked);
  // Hashing the same state again must give the same value, or no replay could match.
  EXPECT_EQ(app::worldHash(host.world(), tracked), before);
  tracked.setInt("coin1", 1);
  EXPECT_NE(app::worldHash(host.world(), tracked), before);
  // Short values are padded with zeros to the 16 digits a replay file demands; 'beef' was refused
  // above for lacking them.
  EXPECT_EQ(app::hashText(0xabc), "0000000000000abc");
}

}  // namespace
