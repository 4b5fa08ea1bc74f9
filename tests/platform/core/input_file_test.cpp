// Reading outside files: only regular files under the size limit, JSON no deeper than the
// limit, numbers within range, paths that stay inside their folder.
#include "platform/core/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>

#include "support/temp_dir.h"

namespace {

// Runs a read and turns its outcome into text, the InputError message or "(accepted)", so each
// test can compare the exact wording and line number of a refusal. Other exception types pass
// through and fail the test. The checks go from the file itself, through nesting depth and number
// size in the JSON, to single number conversions, and end with paths, judged first by their text
// and then by where they lead on disk.
std::string refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const md::InputError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Builds valid JSON of exactly that depth: nested(3) is "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(InputFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
  mdtest::TempDir dir;
  const std::string plain = dir.write("plain.json", "12345");
  // The limit is inclusive: five bytes pass a limit of 5 and fail a limit of 4.
  EXPECT_EQ(md::readInputFile(plain, "scene file", 5), "12345");
  EXPECT_EQ(refusal([&] { md::readInputFile(plain, "scene file", 4); }),
            plain + ": cannot read scene file: larger than 4 bytes");

  const std::string fifo = (dir.path() / "pipe.json").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO nobody writes to would block a plain read for ever.
  const std::pair<std::string, std::string> refused[] = {
      {fifo, fifo + ": cannot read scene file: not a regular file"},
      {"/dev/zero", "/dev/zero: cannot read scene file: not a regular file"},
      {dir.path().string(), dir.path().string() + ": cannot read scene file: not a regular file"},
      {(dir.path() / "absent.json").string(), (dir.path() / "absent.json").string() + ": cannot open scene file"},
  };
  // The pipe, the device and the folder exist but are refused by kind; only the absent path gets
  // the "cannot open" wording.
  for (const auto& [path, message] : refused)
    EXPECT_EQ(refusal([&] { md::readInputFile(path, "scene file", md::kMaxDataFileBytes); }), message);
}

TEST(InputFileTest, RefusesNestingBeyondTheLimitWithTheLine) {
  EXPECT_NO_THROW(md::parseInputJson("f.json", nested(md::kMaxJsonDepth)));
  // One level more than the case above, so the two together fix the limit at exactly 64.
  EXPECT_EQ(refusal([] { md::parseInputJson("f.json", nested(md::kMaxJsonDepth + 1)); }),
            "f.json:1: nested deeper than 64 levels");
  // Far beyond the limit, as an attacker would write it; brackets inside strings do not count.
  const std::string deep = "{\"a\": \"[[[{{{\",\n \"b\":\n" + std::string(100000, '[');
  EXPECT_EQ(refusal([&] { md::parseInputJson("f.json", deep); }), "f.json:3: nested deeper than 64 levels");
  const std::string objects = [] {
    std::string s;
    // Objects count towards the depth just as arrays do, here with 50000 of them.
    for (int i = 0; i < 50000; ++i) s += "{\"k\":";
    return s + "1" + std::string(50000, '}');
  }();
  EXPECT_EQ(refusal([&] { md::parseInputJson("f.json", objects); }), "f.json:1: nested deeper than 64 levels");
}

TEST(InputFileTest, RefusesNumbersBeyondADoubleAndMalformedTextWithTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\n\"a\": 1e400}", "f.json:2: number out of range: 1e400"},
      {"[-1e400]", "f.json:1: number out of range: -1e400"},
      {"[1,\n2,\n" + std::string(400, '9') + "]", "f.json:3: number out of range: " + std::string(400, '9')},
      {"{\"a\": tru}", "f.json:1: malformed JSON: syntax error while parsing value - invalid literal; last read: '\"a\": tru}'"},
      {"", "f.json:1: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(refusal([&] { md::parseInputJson("f.json", text); }), message);
}

TEST(InputFileTest, KeepsTheDocumentAsTheStockParserWould) {
  // Holds the cases where a parser of its own could differ: the largest unsigned 64-bit integer,
  // empty containers, and the key "a" given twice, where the later value 3 stands.
  const std::string text = R"({"b": [1, -2, 18446744073709551615, 0.5, "x", null, true, {}], "a": {"k": [[]]}, "a": 3})";
  EXPECT_EQ(md::parseInputJson("f.json", text), nlohmann::json::parse(text));
}

TEST(InputFileTest, NumbersConvertOnlyWithinRange) {
  using nlohmann::json;
  EXPECT_EQ(md::jsonInt32(json(2147483647)), 2147483647);
  EXPECT_EQ(md::jsonInt32(json(-2147483648LL)), INT32_MIN);
  // The first two lie one past either end of the range. 1.0 and "1" are refused for their type,
  // although their value would fit.
  for (const json& bad : {json(2147483648LL), json(-2147483649LL), json(18446744073709551615ULL), json(1.0), json("1")})
    EXPECT_FALSE(md::jsonInt32(bad)) << bad.dump();
  EXPECT_EQ(md::jsonFloat(json(1.5)), 1.5f);
  // Only the range matters, not precision: a float cannot hold this integer exactly, and the
  // rounded value is accepted.
  EXPECT_EQ(md::jsonFloat(json(18446744073709551615ULL)), 18446744073709551615.0f);
  EXPECT_EQ(md::jsonFloat(json(-FLT_MAX)), -FLT_MAX);
  // 1e39 fits a double but exceeds the largest float, about 3.4e38. Booleans and null are not
  // taken as 0 or 1.
  for (const json& bad : {json(1e39), json(-1e39), json(true), json(nullptr)}) EXPECT_FALSE(md::jsonFloat(bad)) << bad.dump();
}

TEST(InputFileTest, PathsStayInsideTheirFolder) {
  for (const char* ok : {"a.json", "sub/a.json", "./a.json"}) EXPECT_TRUE(md::isPlainRelative(ok)) << ok;
  // Judged by the text alone. A ".." is refused wherever it stands, even in "sub/..", which would
  // not leave the starting folder.
  for (const char* bad : {"", "../a.json", "sub/../../a.json", "sub/..", "/etc/passwd", "/dev/zero"})
    EXPECT_FALSE(md::isPlainRelative(bad)) << bad;

  mdtest::TempDir dir;
  dir.write("scenes/a.json", "{}");
  dir.write("outside.json", "{}");
  const auto scenes = dir.path() / "scenes";
  // The link sits inside the folder but leads out of it, so a check of the path text alone would
  // accept it; in.json shows that links as such are allowed.
  std::filesystem::create_symlink(dir.path() / "outside.json", scenes / "out.json");
  std::filesystem::create_symlink(scenes / "a.json", scenes / "in.json");
  EXPECT_TRUE(md::liesInside(scenes, scenes / "a.json"));
  EXPECT_TRUE(md::liesInside(scenes, scenes / "in.json"));
  // The file need not exist yet.
  EXPECT_TRUE(md::liesInside(scenes, scenes / "not-yet.json"));
  EXPECT_FALSE(md::liesInside(scenes, scenes / "out.json"));
  EXPECT_FALSE(md::liesInside(scenes, scenes / ".." / "outside.json"));
  EXPECT_FALSE(md::liesInside(scenes, scenes));
  // Shares the leading text "scenes" with the folder, so a plain prefix comparison would wrongly
  // count it as inside.
  EXPECT_FALSE(md::liesInside(scenes, dir.path() / "scenes-other" / "a.json"));
}

}  // namespace
