// The player's own settings (volumes, display, render quality, camera drag, key bindings):
// a fixed table of named settings, each with its kind, choices and default, kept in a file of
// the player's (docs/settings.md, "The player's settings"). Changes are saved at once and
// heard by every listener, so they apply at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace md {

class PlayerSettings {
 public:
  enum class Kind {
    Level,   ///< a number from a list of steps (a volume, a sensitivity)
    Flag,    ///< "true" or "false"
    Choice,  ///< one word from a list (a window size, a shadow quality)
    Key,     ///< a keyboard key's name (a binding)
  };
  struct Def {
    std::string name;                  ///< e.g. "audio.master"
    Kind kind = Kind::Level;
    std::vector<std::string> choices;  ///< the values in order (empty for Key)
    std::string fallback;              ///< the default
  };

  /// Every setting the player can change, in the order the settings screen shows them.
  static const std::vector<Def>& defs();
  /// The definition named, or null.
  static const Def* def(const std::string& name);

  /// Defaults only, kept nowhere (headless runs without a file).
  PlayerSettings() = default;
  /// Reads `path` when it exists. A bad file leaves the defaults in force and the file as it
  /// is; notice() then holds the one line saying so.
  explicit PlayerSettings(std::string path);

  /// The default file: $XDG_CONFIG_HOME/melondrive/settings.json, else ~/.config/melondrive/settings.json.
  static std::string defaultPath();

  /// The setting's value (its default when unset); throws std::logic_error for an unknown name.
  const std::string& get(const std::string& name) const;
  /// True when the file or the player set it (not just its default).
  bool isSet(const std::string& name) const { return values_.count(name) != 0; }
  /// The value as a number (Level and numeric Choice settings).
  float number(const std::string& name) const;
  /// The value as a flag.
  bool flag(const std::string& name) const { return get(name) == "true"; }
  /// Sets a value (checked: a value the setting cannot take throws std::invalid_argument),
  /// saves the file and tells the listeners. A key bound to another action swaps with it.
  void set(const std::string& name, const std::string& value);
  /// Steps a Level or Choice setting to its next (+1) or previous (-1) value, staying at the
  /// ends; a Flag flips either way.
  void step(const std::string& name, int direction);

  /// Why the file was not used, in one line naming the file (empty when it was, or none was).
  const std::string& notice() const { return notice_; }
  /// The last save's failure, in one line naming the file (empty when saved or not kept).
  const std::string& saveError() const { return saveError_; }
  /// Called after every change, with the name changed.
  void addListener(std::function<void(const std::string&)> listener) { listeners_.push_back(std::move(listener)); }
  /// Counts changes: a reader compares it with the count it last applied.
  int revision() const { return revision_; }
  const std::string& path() const { return path_; }

  /// Checks a value for a setting: empty when fine, else why not.
  static std::string check(const Def& d, const std::string& value);

 private:
  void save();
  std::string path_;
  std::map<std::string, std::string> values_;  // only the ones set, by file or player
  std::string notice_;
  std::string saveError_;
  bool badFileKept_ = false;  // a bad file stands where ours would be written
  int revision_ = 0;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace md
