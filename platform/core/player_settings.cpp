/*
 * Keeps the player's settings as text under dotted names, checked against one table that fixes
 * each setting's kind, allowed values and default. The constructor takes a settings file whole or
 * not at all; get() then answers from the values set and falls back to the table. Later changes,
 * those from step() included, go through set(), which checks the value, swaps clashing keys,
 * raises the revision, saves and then calls the listeners. Loading and saving share badFileKept_,
 * which makes save() move a refused file aside before it writes a new one.
 */
#include "platform/core/player_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/input_state.h"
#include "platform/core/settings.h"
#include "platform/log/printable.h"

namespace md {

namespace {

// Each value is worked out from its index, so rounding errors do not add up, and the half step of
// slack keeps the last value when rounding lands it just above `to`. levels(0, 1, 0.1f) gives
// eleven strings, "0", "0.1" up to "1"; %g drops trailing zeros, which is why the default "1"
// matches the last one.
std::vector<std::string> levels(float from, float to, float by) {
  std::vector<std::string> out;
  for (int i = 0; from + i * by <= to + by / 2; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", from + i * by);
    out.emplace_back(buf);
  }
  return out;
}

using K = PlayerSettings::Kind;

// The key bindings: what each names is the key the game's controls answer to by default.
std::vector<PlayerSettings::Def> makeDefs() {
  const auto volume = levels(0, 1, 0.1f);
  const std::vector<std::string> flag{"false", "true"};
  return {
      {"audio.master", K::Level, volume, "1"},
      {"audio.effects", K::Level, volume, "1"},
      {"audio.engine", K::Level, volume, "1"},
      {"audio.music", K::Flag, flag, "true"},
      {"audio.ambience", K::Flag, flag, "true"},
      {"display.fullscreen", K::Flag, flag, "false"},
      {"display.windowSize", K::Choice, {"960x540", "1280x720", "1600x900", "1920x1080"}, "1280x720"},
      {"render.shadows", K::Choice, {"off", "low", "medium", "high"}, "high"},
      // "auto": what the renderer finds best for the machine (none on a software renderer).
      {"render.msaa", K::Choice, {"auto", "0", "2", "4", "8"}, "auto"},
      {"camera.dragSensitivity", K::Level, levels(0.25f, 3, 0.25f), "1"},
      {"camera.invertDrag", K::Flag, flag, "false"},
      {"keys.throttle", K::Key, {}, "W"},
      {"keys.brake", K::Key, {}, "S"},
      {"keys.steerLeft", K::Key, {}, "A"},
      {"keys.steerRight", K::Key, {}, "D"},
      {"keys.handbrake", K::Key, {}, "Space"},
      {"keys.reset", K::Key, {}, "R"},
      {"keys.lookBack", K::Key, {}, "B"},
      {"keys.camera", K::Key, {}, "C"},
      {"keys.pause", K::Key, {}, "Escape"},
  };
}

// Splits at the first dot and recurses on the rest: "audio.master" with "0.5" becomes {"audio":
// {"master": "0.5"}}. Indexing creates a missing group and reuses one already there, so names with
// the same prefix share an object.
void nest(nlohmann::json& j, const std::string& name, const std::string& value) {
  const auto dot = name.find('.');
  if (dot == std::string::npos) {
    j[name] = value;
    return;
  }
  nest(j[name.substr(0, dot)], name.substr(dot + 1), value);
}

}  // namespace

const std::vector<PlayerSettings::Def>& PlayerSettings::defs() {
  // Built on first use and constant from then on, so the pointers def() hands out stay valid.
  static const std::vector<Def> table = makeDefs();
  return table;
}

const PlayerSettings::Def* PlayerSettings::def(const std::string& name) {
  for (const Def& d : defs())
    if (d.name == name) return &d;
  return nullptr;
}

std::string PlayerSettings::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG path is to be ignored, as the base-directory rules say.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/melondrive/settings.json";
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the path becomes relative to the current folder.
  return std::string(home && *home ? home : ".") + "/.config/melondrive/settings.json";
}

std::string PlayerSettings::check(const Def& d, const std::string& value) {
  if (d.kind == Kind::Key) {
    // The arrows, Enter and the F-keys belong to the menus and the window; a binding cannot take them.
    static const std::vector<std::string> kFixed{"Up", "Down", "Left", "Right", "Enter", "F11", "F12"};
    if (!InputState::isKeyName(value) || std::find(kFixed.begin(), kFixed.end(), value) != kFixed.end() ||
        value.rfind("Pad", 0) == 0)
      return "must be a key name (W, Space, Up, ...), got \"" + value + "\"";
    return {};
  }
  // Text is compared, not numbers: for audio.master "0.5" passes and "0.50" is refused.
  if (std::find(d.choices.begin(), d.choices.end(), value) != d.choices.end()) return {};
  std::string list;
  for (const std::string& c : d.choices) list += (list.empty() ? "" : ", ") + c;
  return "must be one of " + list + ", got \"" + value + "\"";
}

PlayerSettings::PlayerSettings(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  // An error while looking counts as no file: the defaults apply and no notice is left.
  if (!std::filesystem::exists(path_, ec)) return;
  try {
    const Settings file = Settings::load(path_);
    // Values collect here and reach values_ only after all checks pass, so a bad entry late in the
    // file cannot leave earlier ones applied.
    std::map<std::string, std::string> read;
    for (const auto& [name, value] : file.values()) {
      const Def* d = def(name);
      if (!d) throw std::runtime_error(path_ + ": unknown setting '" + name + "'");
      const std::string why = check(*d, value);
      if (!why.empty()) throw std::runtime_error(path_ + ": setting '" + name + "' " + why);
      read[name] = value;
    }
    // Two actions on one key would both answer it: the file is as bad as a wrong value.
    std::map<std::string, std::string> boundBy;
    for (const Def& d : defs()) {
      if (d.kind != Kind::Key) continue;
      // A binding the file leaves out still holds its default key and can clash. A file with only
      // keys.brake set to "W" is refused, because keys.throttle falls back to W.
      const std::string key = read.count(d.name) ? read[d.name] : d.fallback;
      if (boundBy.count(key))
        throw std::runtime_error(path_ + ": settings '" + boundBy[key] + "' and '" + d.name + "' both bind " + key);
      boundBy[key] = d.name;
    }
    values_ = std::move(read);
  } catch (const std::exception& e) {
    // What the file holds may hold line breaks or terminal codes: the notice stays one plain line.
    notice_ = printable(e.what()) + "; the default settings apply and the file is left as it is";
    badFileKept_ = true;
  }
}

const std::string& PlayerSettings::get(const std::string& name) const {
  const Def* d = def(name);
  if (!d) throw std::logic_error("unknown player setting '" + name + "'");
  auto it = values_.find(name);
  return it == values_.end() ? d->fallback : it->second;
}

// strtof reads a leading number and gives 0 for a word, so render.msaa at "auto" reads the same as
// at "0"; get() tells them apart.
float PlayerSettings::number(const std::string& name) const { return std::strtof(get(name).c_str(), nullptr); }

void PlayerSettings::set(const std::string& name, const std::string& value) {
  const Def* d = def(name);
  if (!d) throw std::invalid_argument("unknown player setting '" + name + "'");
  const std::string why = check(*d, value);
  if (!why.empty()) throw std::invalid_argument("setting '" + name + "' " + why);
  // Copied, because get() returns a reference that may point into values_, which is written below.
  const std::string old = get(name);
  // An unchanged value causes no save, no new revision and no listener call.
  if (old == value) return;
  if (d->kind == Kind::Key) {
    // The action that held the key takes this one's old key, so no key serves two actions. With
    // throttle on W and brake on S, setting throttle to S puts brake on W.
    for (const Def& other : defs())
      if (other.kind == Kind::Key && other.name != name && get(other.name) == value) values_[other.name] = old;
  }
  values_[name] = value;
  ++revision_;
  // A failed save throws nothing here: the new value stays in force, and listeners run afterwards
  // and can already read saveError().
  save();
  for (const auto& l : listeners_) l(name);
}

void PlayerSettings::step(const std::string& name, int direction) {
  const Def* d = def(name);
  if (!d) throw std::invalid_argument("unknown player setting '" + name + "'");
  if (d->kind == Kind::Key) return;
  if (d->kind == Kind::Flag) {
    set(name, flag(name) ? "false" : "true");
    return;
  }
  const auto& c = d->choices;
  const auto at = std::find(c.begin(), c.end(), get(name)) - c.begin();
  // The arithmetic is signed so that stepping back from index 0 gives -1, which clamps to 0. At
  // volume "1", index 10, a step up gives 11 and clamps to 10; set() then sees the same value and
  // does nothing.
  const long next = std::clamp<long>(at + (direction > 0 ? 1 : -1), 0, static_cast<long>(c.size()) - 1);
  set(name, c[static_cast<std::size_t>(next)]);
}

void PlayerSettings::save() {
  if (path_.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  saveError_.clear();
  const fs::path file(path_);
  // The result is not read: if the folder is still missing, the open below fails and supplies the
  // reason.
  fs::create_directories(file.parent_path(), ec);
  if (badFileKept_) {
    // The player changed a setting: the bad file is kept beside ours, not written over.
    fs::rename(file, fs::path(path_ + ".bad"), ec);
    if (ec) {
      saveError_ = path_ + ": not saved: the bad file cannot be moved aside: " + ec.message();
      return;
    }
    // Cleared only once the move has worked, so after a failed move the next save tries again
    // instead of writing over the bad file.
    badFileKept_ = false;
  }
  nlohmann::json j = nlohmann::json::object();
  // Defaults are left out of the file, so a default changed in the table still reaches players who
  // never set that value.
  for (const auto& [name, value] : values_) nest(j, name, value);
  const std::string text = j.dump(2) + "\n";
  // Written whole beside it, then renamed over it: a crash leaves the old file or the new.
  const std::string tmp = path_ + ".tmp";
  // O_TRUNC clears what an interrupted save may have left, and O_NOFOLLOW makes the open fail if
  // the temporary name is a link.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0;
  if (ok) {
    // A short write counts as failure. The fsync comes before the rename so that the real name
    // does not come to stand for data not yet on disk.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
  }
  if (ok) ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    // The message is built before unlink, which may change errno.
    saveError_ = path_ + ": not saved: " + std::strerror(errno);
    ::unlink(tmp.c_str());
  }
}

}  // namespace md
