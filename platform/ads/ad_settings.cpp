/*
 * Turns the text settings under "ads." into typed ad behaviour and stops at the first one it
 * cannot accept. readAdSettings goes through the values once and chooses by name; placement
 * settings go on to readPlacement, which sets the one field its key names, so fields not mentioned
 * keep the defaults of their structs. Bad values end in refuse and bad names in unknown; both
 * throw, so a caller gets a complete result or none.
 */
#include "platform/ads/ad_settings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/core/settings.h"
#include "platform/log/printable.h"

namespace md {

namespace {

constexpr std::string_view kVideoPrefix = "ads.video.";
constexpr std::string_view kDefaultPlacement = "default";

// Names and values are the file's text: escaped, so the message stays one readable line.
[[noreturn]] void refuse(const Settings& s, const std::string& name, const std::string& what) {
  throw std::runtime_error(s.origin(name) + ": setting '" + printable(name) + "' " + what + ", got '" +
                           printable(s.get(name)) + "'");
}

[[noreturn]] void unknown(const Settings& s, const std::string& name) {
  throw std::runtime_error(s.origin(name) + ": unknown setting '" + printable(name) + "'");
}

double seconds(const Settings& s, const std::string& name) {
  const std::string text = s.get(name);
  // strtod, not from_chars: the web build's libc++ has no floating-point from_chars. Only
  // plain decimal digits get that far, so the locale, hex forms and "inf" stay out.
  const bool plain =
      !text.empty() && text[0] != '+' && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
  char* end = nullptr;
  // Text that is not plain becomes -1 and is refused below. The end pointer catches a number
  // followed by something else: in "1.5-2" strtod stops after "1.5". "1e999" has only allowed
  // characters but overflows to infinity, which isfinite refuses.
  const double value = plain ? std::strtod(text.c_str(), &end) : -1;
  if (!plain || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0)
    refuse(s, name, "must be a number of seconds, 0 or more");
  return value;
}

std::string identifier(const Settings& s, const std::string& name) {
  const std::string text = s.get(name);
  if (text.empty()) refuse(s, name, "must not be empty");
  return text;
}

// ads.video.<placement>.<key>
void readPlacement(const Settings& s, const std::string& name, std::string_view placement, std::string_view key,
                   AdSettings& out) {
  const bool isDefault = placement == kDefaultPlacement;
  // The first mention of a placement creates its entry and later keys fill in the same one.
  // "ads.video.bonus.length" alone lists "bonus" and leaves its readyAfter at 3 seconds.
  PlacementBehaviour& p = isDefault ? out.video.interstitial : out.video.named[std::string(placement)];
  if (key == "readyAfter") {
    if (s.get(name) == "never")
      p.readyAfter.reset();
    else
      p.readyAfter = seconds(s, name);
  } else if (key == "length") {
    p.length = seconds(s, name);
  } else if (key == "skipAfter") {
    if (s.get(name) == "never")
      p.skipAfter.reset();
    else
      p.skipAfter = seconds(s, name);
  } else if (key == "outcome" && !isDefault) {
    // For the default placement this key falls to the last branch and is refused as unknown.
    const auto result = parseShowResult(s.get(name));
    if (!result) refuse(s, name, "must be finished, skipped, failed or other");
    p.outcome = *result;
  } else {
    unknown(s, name);
  }
}

}  // namespace

std::optional<ShowResult> parseShowResult(const std::string& word) {
  if (word == "finished") return ShowResult::Finished;
  if (word == "skipped") return ShowResult::Skipped;
  if (word == "failed") return ShowResult::Failed;
  if (word == "other") return kOtherShowResult;
  return std::nullopt;
}

AdSettings readAdSettings(const Settings& s) {
  AdSettings out;
  for (const auto& [name, value] : s.values()) {
    const std::string_view n = name;
    // These exact names are tested before the prefix: "ads.video.gameId" also starts with
    // "ads.video." but has no placement part, so the next branch would refuse it.
    if (n == kVideoGameIdSetting || n == kBannerAppIdSetting || n == kBannerUnitSetting ||
        n == kInterstitialUnitSetting) {
      // Called for its check alone; the identifier is not copied into AdSettings.
      identifier(s, name);
    } else if (n.starts_with(kVideoPrefix)) {
      const std::string_view rest = n.substr(kVideoPrefix.size());
      const auto dot = rest.find('.');
      // "ads.video.bonus.length" leaves "bonus.length", split at its only dot. An empty key after
      // the dot passes here and is refused in readPlacement.
      if (dot == std::string_view::npos || dot == 0 || rest.find('.', dot + 1) != std::string_view::npos)
        unknown(s, name);
      readPlacement(s, name, rest.substr(0, dot), rest.substr(dot + 1), out);
    } else if (n == "ads.banner.loadSeconds") {
      out.banner.loadSeconds = seconds(s, name);
    } else if (n == "ads.banner.bannerLoadError") {
      out.banner.bannerLoadError = value;
    } else if (n == "ads.banner.interstitialLoadError") {
      out.banner.interstitialLoadError = value;
    } else if (n.starts_with("ads.")) {
      unknown(s, name);
    }
  }
  return out;
}

}  // namespace md
