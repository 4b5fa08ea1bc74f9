// The ad settings: the shipped values, what a left-out setting means, and refusal of bad
// values naming the file and the setting.
#include "platform/ads/ad_settings.h"

#include <gtest/gtest.h>

#include "platform/core/settings.h"
#include "support/temp_dir.h"

namespace {

TEST(AdSettingsTest, TheShippedSettingsAreSoundAndMakeVideosReadySoon) {
  // The path is joined at compile time from MD_TEST_DIR, so this reads the real default.json
  // rather than a copy: an edit to that file can fail this test.
  const md::Settings shipped = md::Settings::load(MD_TEST_DIR "/../settings/default.json");
  const md::AdSettings ads = md::readAdSettings(shipped);
  for (const char* id : {md::kVideoGameIdSetting, md::kBannerAppIdSetting, md::kBannerUnitSetting,
                         md::kInterstitialUnitSetting})
    EXPECT_FALSE(shipped.get(id).empty()) << id;
  // ASSERT, because readyAfter is an optional that the next line dereferences; it is empty when
  // the setting is "never".
  ASSERT_TRUE(ads.video.interstitial.readyAfter);
  EXPECT_LE(*ads.video.interstitial.readyAfter, 5.0);
  // Checked before at(), which throws on a missing name.
  ASSERT_EQ(ads.video.named.count("rewardedVideo"), 1u);
  const md::PlacementBehaviour& rewarded = ads.video.named.at("rewardedVideo");
  ASSERT_TRUE(rewarded.readyAfter);
  EXPECT_LE(*rewarded.readyAfter, 5.0);
  EXPECT_EQ(rewarded.outcome, md::ShowResult::Finished);
  EXPECT_TRUE(ads.banner.bannerLoadError.empty());
  EXPECT_TRUE(ads.banner.interstitialLoadError.empty());
}

TEST(AdSettingsTest, ValuesAreReadAndLeftOutOnesTakeTheirDefaults) {
  // Built in memory, with no file. Settings under ads.video.default land in video.interstitial,
  // while those under another placement name, here rewardedVideo, land in video.named under that
  // name.
  md::Settings s;
  s.set("ads.video.default.readyAfter", "never");
  s.set("ads.video.rewardedVideo.length", "0.5");
  s.set("ads.video.rewardedVideo.outcome", "other");
  s.set("ads.banner.loadSeconds", "2");
  s.set("ads.banner.interstitialLoadError", "No fill");
  const md::AdSettings ads = md::readAdSettings(s);
  EXPECT_FALSE(ads.video.interstitial.readyAfter);
  // Defaults apply to each setting, not to a whole placement: default.readyAfter was given, yet
  // its length still falls back to 5.
  EXPECT_EQ(ads.video.interstitial.length, 5.0);
  const md::PlacementBehaviour& rewarded = ads.video.named.at("rewardedVideo");
  // Comparing the optional with a number also proves it is filled, so a left-out readyAfter means
  // 3 s and not "never".
  EXPECT_EQ(rewarded.readyAfter, 3.0);
  EXPECT_EQ(rewarded.length, 0.5);
  EXPECT_EQ(rewarded.outcome, md::kOtherShowResult);
  EXPECT_EQ(ads.banner.loadSeconds, 2.0);
  EXPECT_EQ(ads.banner.interstitialLoadError, "No fill");
  EXPECT_EQ(ads.banner.bannerLoadError, "");
  // With no settings at all reading still succeeds, and no named placement is made up, so a lookup
  // by name must allow for a missing entry.
  EXPECT_EQ(md::readAdSettings(md::Settings()).video.named.size(), 0u);
}

TEST(AdSettingsTest, ABadSettingIsRefusedWithItsFileAndName) {
  mdtest::TempDir dir;
  // Each message leaves out the file path, which the loop puts in front. "3s" and "inf" show that
  // a number must be finite with nothing after it. In the last case the JSON escape becomes a real
  // line break, and the expected text shows it as a backslash and n, keeping the message on one
  // line.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"ads": {"video": {"gameId": ""}}})", "setting 'ads.video.gameId' must not be empty, got ''"},
      {R"({"ads": {"banner": {"bannerUnit": ""}}})", "setting 'ads.banner.bannerUnit' must not be empty, got ''"},
      {R"({"ads": {"video": {"rewardedVideo": {"length": "long"}}}})",
       "setting 'ads.video.rewardedVideo.length' must be a number of seconds, 0 or more, got 'long'"},
      {R"({"ads": {"video": {"default": {"readyAfter": "-1"}}}})",
       "setting 'ads.video.default.readyAfter' must be a number of seconds, 0 or more, got '-1'"},
      {R"({"ads": {"video": {"default": {"length": "3s"}}}})",
       "setting 'ads.video.default.length' must be a number of seconds, 0 or more, got '3s'"},
      {R"({"ads": {"video": {"default": {"length": "inf"}}}})",
       "setting 'ads.video.default.length' must be a number of seconds, 0 or more, got 'inf'"},
      {R"({"ads": {"banner": {"loadSeconds": ""}}})",
       "setting 'ads.banner.loadSeconds' must be a number of seconds, 0 or more, got ''"},
      {R"({"ads": {"video": {"rewardedVideo": {"outcome": "watched"}}}})",
       "setting 'ads.video.rewardedVideo.outcome' must be finished, skipped, failed or other, got 'watched'"},
      {R"({"ads": {"video": {"default": {"outcome": "finished"}}}})", "unknown setting 'ads.video.default.outcome'"},
      {R"({"ads": {"video": {"rewardedVideo": {"lenght": "5"}}}})", "unknown setting 'ads.video.rewardedVideo.lenght'"},
      {R"({"ads": {"video": {"length": "5"}}})", "unknown setting 'ads.video.length'"},
      {R"({"ads": {"video": {"a": {"b": {"length": "5"}}}}})", "unknown setting 'ads.video.a.b.length'"},
      {R"({"ads": {"banner": {"loadsSeconds": "1"}}})", "unknown setting 'ads.banner.loadsSeconds'"},
      {R"({"ads": {"sound": "on"}})", "unknown setting 'ads.sound'"},
      {R"({"ads": {"video": {"default": {"length": "1\n2"}}}})",
       "setting 'ads.video.default.length' must be a number of seconds, 0 or more, got '1\\n2'"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("ads.json", c.json);
    // Loading and reading share the try, so either step may refuse the value.
    try {
      md::readAdSettings(md::Settings::load(path));
      // Reached only if nothing was thrown; without it an accepted bad value would pass unnoticed.
      ADD_FAILURE() << c.json;
    } catch (const std::runtime_error& e) {
      // The whole text is compared, so changing the wording of a refusal means changing the table
      // too.
      EXPECT_EQ(std::string(e.what()), path + ": " + c.message);
    }
  }
}

TEST(AdSettingsTest, OutcomeWords) {
  EXPECT_EQ(md::parseShowResult("finished"), md::ShowResult::Finished);
  EXPECT_EQ(md::parseShowResult("skipped"), md::ShowResult::Skipped);
  EXPECT_EQ(md::parseShowResult("failed"), md::ShowResult::Failed);
  EXPECT_EQ(md::parseShowResult("other"), md::kOtherShowResult);
  // Matching is by exact case, and an unknown word gives an empty optional rather than an
  // exception.
  EXPECT_EQ(md::parseShowResult("Finished"), std::nullopt);
}

}  // namespace
