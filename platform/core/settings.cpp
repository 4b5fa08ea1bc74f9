/*
 * Flattens a JSON object of nested strings into one map of dotted names, beside a second map of
 * each value's source file that merge carries along and origin reads.
 */
#include "platform/core/settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/input_file.h"

namespace md {

namespace {
void flatten(const nlohmann::json& j, const std::string& prefix, const std::string& path,
             std::map<std::string, std::string>& out) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    // A literal key "a.b" and a key "b" nested in "a" give the same name, so the one visited later
    // wins.
    const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object())
      flatten(*it, name, path, out);
    else if (it->is_string())
      out[name] = it->get<std::string>();
    else
      throw std::runtime_error(path + ": setting '" + name + "' must be a string");
  }
}
}  // namespace

Settings Settings::load(const std::string& path) {
  const nlohmann::json j = readJsonFile(path, "settings file", kMaxSettingsFileBytes);
  if (!j.is_object()) throw std::runtime_error(path + ": settings must be a JSON object");
  Settings s;
  flatten(j, "", path, s.values_);
  for (const auto& [name, value] : s.values_) s.origins_[name] = path;
  return s;
}

void Settings::merge(const Settings& overrides) {
  for (const auto& [k, v] : overrides.values_) {
    values_[k] = v;
    // Asking origin() instead of copying origins_ means an override set in code records
    // "settings", replacing the file path of the value it displaced.
    origins_[k] = overrides.origin(k);
  }
}

std::string Settings::origin(const std::string& name) const {
  auto it = origins_.find(name);
  return it == origins_.end() ? "settings" : it->second;
}

std::string Settings::get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace md
