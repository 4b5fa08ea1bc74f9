// The outbound links and their settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/links.h"
#include "support/call_op.h"
#include "support/test_world.h"

namespace {

// Checks the three link operations against settings and a recording device. Each test builds a
// fresh world, fills in addresses, adds the component to an object and calls its operations by
// name; what was opened is then read from the device and what was refused from the log. The table
// pairs each operation with the setting that supplies its address, so a test can walk all the
// links or spoil one of them.
struct LinkCase {
  const char* op;
  const char* setting;
};
const LinkCase kLinks[] = {{"YTBLink", "links.videoChannel"},
                           {"MoreGamesGooglePlay", "links.moreGames"},
                           {"ShareFB", "links.share"}};

using mdtest::callOp;

TEST(LinksTest, EachLinkOpensItsConfiguredAddress) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  tw.settings.set("links.videoChannel", "https://video.example/channel");
  tw.settings.set("links.moreGames", "https://store.example/developer");
  tw.settings.set("links.share", "https://social.example/share?u=https://store.example/game");
  auto& links = tw.make().createObject("Links").add<game::Links>();
  // Opened addresses are compared as an ordered list, so the calls must follow the table's order
  // and each must open exactly one.
  for (const LinkCase& c : kLinks) callOp(links, c.op);
  EXPECT_EQ(tw.device.openedUrls(),
            (std::vector<std::string>{"https://video.example/channel", "https://store.example/developer",
                                      "https://social.example/share?u=https://store.example/game"}));
  EXPECT_EQ(tw.errors(), 0u);
}

TEST(LinksTest, MissingOrEmptySettingIsLoggedAndOpensNothing) {
  for (const LinkCase& missing : kLinks) {
    // Absent and empty settings must end the same way; three links in two states give six separate
    // worlds, so an error from one pass cannot count in the next.
    for (bool present : {false, true}) {
      SCOPED_TRACE(std::string(missing.setting) + (present ? " empty" : " absent"));
      mdtest::TestWorld tw;
      tw.withGameTypes();
      for (const LinkCase& c : kLinks)
        if (&c != &missing) tw.settings.set(c.setting, "https://example.com/x");
      // The loop above skipped this setting, so without this line it stays absent.
      if (present) tw.settings.set(missing.setting, "");
      auto& links = tw.make().createObject("Links").add<game::Links>();
      callOp(links, missing.op);
      EXPECT_TRUE(tw.device.openedUrls().empty());
      ASSERT_EQ(tw.errors(), 1u);
      // The quotes are part of the search, so the log must name the whole setting. The assertion
      // before it guarantees that there is a last line to read.
      EXPECT_NE(tw.log.lines().back().text.find(std::string("'") + missing.setting + "'"), std::string::npos)
          << tw.log.lines().back().text;
    }
  }
}

TEST(LinksTest, AnAddressThatIsNotAWebPageIsRefusedBeforeAnyDeviceSeesIt) {
  // The second column is the text expected in the log. It differs from the address only for the
  // line break, which must appear as a backslash and an n so that the message stays on one line.
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"--help", "--help"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"https://a\nb", "https://a\\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    mdtest::TestWorld tw;
    tw.withGameTypes();
    tw.settings.set("links.share", c.address);
    auto& links = tw.make().createObject("Links").add<game::Links>();
    callOp(links, "ShareFB");
    EXPECT_TRUE(tw.device.openedUrls().empty());
    ASSERT_EQ(tw.errors(), 1u);
    EXPECT_EQ(tw.log.lines().back().text, std::string("setting 'links.share' is not a web address, not opened: ") + c.shown);
  }
}

}  // namespace
