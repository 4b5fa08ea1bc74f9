// The simulated ad services in scripts: `ad ...` drives them as the network and the player
// would, `expect ads ...` checks what the game asked of them.
#include "app/runner/command_table.h"
#include "app/runner/values.h"
#include "platform/ads/ad_settings.h"

namespace app {

namespace {

using Kind = md::SimulatedBannerAds::Kind;

// Both words select the default placement, so a placement literally called "interstitial" cannot
// be addressed by its own name.
bool isDefaultPlacement(const std::string& word) { return word == "default" || word == "interstitial"; }

// The video service's name of a placement: empty for the default one.
std::string placementOf(const std::string& word) { return isDefaultPlacement(word) ? std::string() : word; }

// Takes the service's name, not the script word: "" becomes `the default placement`, and "bonus"
// becomes `placement "bonus"`.
std::string describePlacement(const std::string& placement) {
  return placement.empty() ? "the default placement" : "placement \"" + placement + "\"";
}

// Runs while the line is parsed, so a misspelt kind is reported before the step can run.
Kind kindOf(const std::string& word, const std::string& usage) {
  if (word == "banner") return Kind::Banner;
  if (word == "bannerInterstitial") return Kind::Interstitial;
  throw ScriptError("'" + word + "' is neither banner nor bannerInterstitial; usage: " + usage);
}

// The subcommand is still among the words, so "ad ready default yes" arrives as three words, with
// the placement at index 1. The other subcommands count the same way.
Run readyCommand(const Args& a) {
  a.expectCount(3, 3);
  const std::string placement = placementOf(a[1]);
  const bool ready = parseBool(a[2]);
  return [placement, ready](Session& s) { s.host().videoAds().pinReady(placement, ready); };
}

Run outcomeCommand(const Args& a) {
  a.expectCount(3, 3);
  if (isDefaultPlacement(a[1])) throw ScriptError("the default placement reports no outcome");
  // The word can be used unmapped, since the check above has ruled out both names of the default
  // placement.
  const std::string placement = a[1];
  const auto result = md::parseShowResult(a[2]);
  if (!result) throw ScriptError("'" + a[2] + "' is not finished, skipped, failed or other");
  return [placement, r = *result](Session& s) { s.host().videoAds().pinOutcome(placement, r); };
}

// One parser serves `finish` and `skip`; the flag is fixed while parsing and decides which of the
// two service calls is made.
Run videoCommand(const Args& a, bool skip) {
  a.expectCount(1, 1);
  return [skip](Session& s) {
    md::SimulatedVideoAds& ads = s.host().videoAds();
    // The call that ends the video sits inside the test. Its false result means that there was
    // nothing to end, which stops the step with an error.
    if (!(skip ? ads.skipPlaying() : ads.finishPlaying())) throw ScriptError("no video is playing");
  };
}

Run loadCommand(const Args& a) {
  a.expectCount(3, 4);
  const Kind kind = kindOf(a[1], a.usage);
  // Stays empty for "succeeds", so pinLoadError() then receives no error. "fails" fills it with
  // the message.
  std::optional<std::string> error;
  if (a[2] == "succeeds") {
    if (a.size() != 3) throw ScriptError("usage: " + a.usage);
  } else if (a[2] == "fails") {
    // The size is tested first because a[3] would throw std::out_of_range on a three-word line. An
    // empty message is refused as well.
    if (a.size() != 4 || a[3].empty()) throw ScriptError("a failing load needs its message; usage: " + a.usage);
    error = a[3];
  } else {
    throw ScriptError("usage: " + a.usage);
  }
  return [kind, error](Session& s) { s.host().bannerAds().pinLoadError(kind, error); };
}

Run pressCommand(const Args& a) {
  a.expectCount(2, 2);
  const Kind kind = kindOf(a[1], a.usage);
  return [kind](Session& s) {
    md::SimulatedBannerAds& ads = s.host().bannerAds();
    // The press happens while this condition is evaluated, and just the call for the chosen kind
    // is made.
    if (kind == Kind::Banner ? !ads.pressBanner() : !ads.pressInterstitial())
      throw ScriptError(kind == Kind::Banner ? "no banner is on screen" : "no banner interstitial is on screen");
  };
}

Run closeCommand(const Args& a) {
  a.expectCount(2, 2);
  // An unknown word already fails inside kindOf() with the usage; a plain "banner" is a known kind
  // and gets this more specific message.
  if (kindOf(a[1], a.usage) != Kind::Interstitial) throw ScriptError("only a bannerInterstitial can be closed");
  return [](Session& s) {
    if (!s.host().bannerAds().closeInterstitial()) throw ScriptError("no banner interstitial is on screen");
  };
}

// One expectation on a count the services keep.
Run expectCount(const std::string& what, int32_t want, std::function<long(Session&)> count) {
  // `count` is called when the step runs, so it sees the tally at that point of the script. The
  // match is exact: wanting 1 and finding 2 fails with "1 time, got 2 times".
  return [what, want, count](Session& s) {
    const long got = count(s);
    s.expect(got == want, "expected " + what + " " + times(want) + ", got " + times(got));
  };
}

// Compares descriptions instead of names. "none", the default placement and a quoted placement
// name give three distinct texts, so one comparison covers all cases. The word "none" is reserved
// and cannot stand for a placement.
Run expectPlaying(const std::string& word) {
  const bool none = word == "none";
  const std::string placement = placementOf(word);
  return [none, placement](Session& s) {
    const md::SimulatedVideoAds::Playing* playing = s.host().videoAds().playing();
    const std::string got = playing ? describePlacement(playing->placement) : "none";
    const std::string want = none ? "none" : describePlacement(placement);
    s.expect(got == want, "expected video playing: " + want + ", got " + got);
  };
}

}  // namespace

Run parseAdCommand(const Args& a) {
  // Must come before a[0] is read, since indexing an empty list throws std::out_of_range instead
  // of showing the usage.
  if (a.size() == 0) throw ScriptError("usage: " + a.usage);
  const std::string& what = a[0];
  if (what == "ready") return readyCommand(a);
  if (what == "outcome") return outcomeCommand(a);
  if (what == "finish") return videoCommand(a, false);
  if (what == "skip") return videoCommand(a, true);
  if (what == "load") return loadCommand(a);
  if (what == "press") return pressCommand(a);
  if (what == "close") return closeCommand(a);
  throw ScriptError("unknown ad command 'ad " + what + "'; usage: " + a.usage);
}

Run parseExpectAds(const Args& a) {
  // Handled ahead of the general count check because this form has two words, while the counting
  // forms below have three.
  if (a.size() == 2 && a[0] == "playing") return expectPlaying(a[1]);
  a.expectCount(3, 3);
  const std::string& what = a[0];
  const std::string& subject = a[1];
  const int32_t want = parseCount(a[2]);
  if (what == "asked") {
    // `subject` refers into the Args, which do not outlive parsing, so the closure captures this
    // separate string.
    const std::string p = placementOf(subject);
    return expectCount("readiness of " + describePlacement(p) + " asked", want,
                       [p](Session& s) { return s.host().videoAds().asks(p); });
  }
  // Has to precede the general "shown" branch, which would take "bannerInterstitial" for the name
  // of a video placement. The word "interstitial" does go there and means the default video
  // placement.
  if (what == "shown" && subject == "bannerInterstitial") {
    return expectCount("banner interstitial shown", want,
                       [](Session& s) { return s.host().bannerAds().interstitialShows(); });
  }
  if (what == "shown") {
    const std::string p = placementOf(subject);
    return expectCount("video of " + describePlacement(p) + " requested", want,
                       [p](Session& s) { return s.host().videoAds().shows(p); });
  }
  if (what == "requested" || what == "live") {
    const Kind kind = kindOf(subject, a.usage);
    // Becomes the subject of the failure message, as in "expected banner requested 2 times, got 1
    // time".
    const std::string name = subject + (what == "requested" ? " requested" : " live");
    if (what == "requested")
      return expectCount(name, want, [kind](Session& s) { return s.host().bannerAds().requests(kind); });
    return expectCount(name, want, [kind](Session& s) { return s.host().bannerAds().live(kind); });
  }
  // Here the subject names a service, not a kind of ad, so kindOf() is not used and
  // "bannerInterstitial" is refused.
  if (what == "initialised") {
    if (subject == "video")
      return expectCount("video service initialised", want,
                         [](Session& s) { return s.host().videoAds().initialisations(); });
    if (subject == "banner")
      return expectCount("banner service initialised", want,
                         [](Session& s) { return s.host().bannerAds().initialisations(); });
    throw ScriptError("'" + subject + "' is neither video nor banner; usage: " + a.usage);
  }
  throw ScriptError("unknown expectation 'expect ads " + what + "'; usage: " + a.usage);
}

}  // namespace app
