// Settings: named strings from a JSON file (see docs/settings.md), with shipped defaults.
#pragma once

#include <map>
#include <string>

namespace md {

class Settings {
 public:
  /// Reads a settings file: a JSON object whose values are strings (nested objects give
  /// dotted names, e.g. "links.videoChannel"). Throws std::runtime_error naming the file.
  static Settings load(const std::string& path);
  /// Later values win: `overrides` replace the ones held here.
  void merge(const Settings& overrides);
  /// The setting, or `fallback` when absent.
  std::string get(const std::string& name, const std::string& fallback = "") const;
  /// True when the setting is present.
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  void set(const std::string& name, std::string value) {
    values_[name] = std::move(value);
    origins_.erase(name);
  }
  const std::map<std::string, std::string>& values() const { return values_; }
  /// The file the setting's value came from, for messages ("settings" when it was set in code).
  std::string origin(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> origins_;  // only for values read from a file
};

}  // namespace md
