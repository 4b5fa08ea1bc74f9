// Writes the fuzzers' dictionaries into a folder: the registered component types, their
// fields and operations, the keys of the scene format, the scenario commands, and the
// object names, tags and setting names of the shipped data.
//   fuzz_dictionaries OUTDIR   ->   OUTDIR/scene_file.dict, scenario_script.dict, settings.dict, ad_settings.dict, replay.dict
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner/command_table.h"
#include "fuzz/fuzz_support.h"
#include "game/register_game.h"
#include "platform/core/input_file.h"
#include "platform/core/registry.h"
#include "platform/register_platform.h"

namespace {

using Words = std::set<std::string>;

// One dictionary entry: the word in double quotes, with quotes, backslashes and
// unprintable bytes escaped as libFuzzer reads them.
std::string entry(const std::string& word) {
  std::string out = "\"";
  // Taken as unsigned char so that bytes from 0x80 up pass the c >= 0x7f test and c >> 4 stays
  // within 0 to 15; as negative values they would index outside the hex digits.
  for (unsigned char c : word) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      const char* hex = "0123456789ABCDEF";
      // Always two digits: a newline, 0x0a, gives 0 and 10, so it is written as \x0A.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The set leaves out duplicates and hands the words over sorted, so the same words give the same
// file. Newlines inside a word are escaped by entry(), which keeps each entry on one line.
void write(const std::filesystem::path& file, const Words& words) {
  std::ofstream out(file);
  for (const std::string& w : words) out << entry(w) << "\n";
}

// Names, tags and object keys of every object and template in the shipped scenes.
void sceneWords(const nlohmann::json& j, Words& names, Words& tags) {
  if (j.is_object()) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    if (j.contains("name") && j["name"].is_string()) names.insert(j["name"].get<std::string>());
    if (j.contains("tag") && j["tag"].is_string()) tags.insert(j["tag"].get<std::string>());
  }
  // Iterating an object yields its values and an array its elements, so objects at any depth are
  // reached; plain values end the recursion.
  if (j.is_structured())
    for (const auto& v : j) sceneWords(v, names, tags);
}

// Collects each key by itself, not as a dotted path: {"a": {"b": 1}} adds a and b. Arrays are not
// entered.
void settingNames(const nlohmann::json& j, Words& out) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    out.insert(it.key());
    settingNames(*it, out);
  }
}

// These quotes belong to the word, as JSON needs them around strings; entry() then escapes them,
// so tag ends up in the file as "\"tag\"".
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_dictionaries OUTDIR\n";
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  // Must come before the writes, since opening an output stream does not create missing folders. A
  // folder that already exists is no error.
  std::filesystem::create_directories(outDir);

  // Both registrations have to run before registry.all() is walked below, or their types would add
  // no words.
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  game::registerGameTypes(registry);

  Words names, tags;
  for (const auto& e : std::filesystem::directory_iterator(fuzz::sourceDir() / "scenes"))
    if (e.path().extension() == ".json")
      sceneWords(md::readJsonFile(e.path().string(), "scene file", md::kMaxDataFileBytes), names, tags);

  // The numbers sit at the edges of common types: 1e39 is too large for a float and 1e400 for a
  // double, 2147483648 is one past the largest signed 32-bit integer, and 4294967297 becomes 1
  // when cut to 32 bits.
  Words scene = {"{", "}", "[", "]", ",", ":", "null", "true", "false", "0", "-1", "0.5", "1e39", "1e400",
                 "2147483648", "4294967297", "18446744073709551615", "\"../\"", "\"/dev/zero\""};
  for (const char* key : {"include", "materials", "templates", "objects", "name", "tag", "active", "position",
                          "rotation", "components", "children", "extends", "instance", "overrides", "addComponents",
                          "addChildren", "splice", "partial", "type", "enabled", "color", "call", "op", "open", "show",
                          "hide"})
    scene.insert(quoted(key));
  Words script = {"#", "\"", "none", "at", "yes", "no", "true", "false", "tag:", "type:", "field:", "error",
                  "absent", "1e39", "2147483648", "0,0,0", "1,0,0,1", "for", "in", "end", "${", "}", "$${",
                  "for A in 1 2\n", "\nend\n", "${A}"};
  for (const auto& c : app::actionCommands()) script.insert(c.name);
  for (const auto& c : app::expectCommands()) script.insert(std::string("expect ") + c.name);

  // Scene words are quoted and script words bare. A field F of type T gives "F" to scenes but T.F
  // to scripts, while an operation is written with its type in both.
  for (const auto& type : registry.all()) {
    scene.insert(quoted(type->name()));
    script.insert(type->name());
    for (const md::FieldInfo& f : type->fields()) {
      scene.insert(quoted(f.name));
      script.insert(type->name() + "." + f.name);
    }
    for (const md::Operation& op : type->operations()) {
      scene.insert(quoted(type->name() + "." + op.name));
      script.insert(type->name() + "." + op.name);
    }
  }
  for (const std::string& n : names) {
    scene.insert(quoted(n));
    script.insert(n);
  }
  for (const std::string& t : tags) {
    scene.insert(quoted(t));
    // Scripts get a tag with its prefix, which keeps it distinct from an object of the same name.
    script.insert("tag:" + t);
  }

  Words settings = {"{", "}", ":", ",", "\"https://\"", "\"http://\"", "\"file:///etc/passwd\"", "1e400"};
  // Kept apart from settings so that the keys can be quoted before they join it.
  Words settingKeys;
  settingNames(md::readJsonFile((fuzz::sourceDir() / "settings" / "default.json").string(), "settings file",
                                md::kMaxSettingsFileBytes),
               settingKeys);
  for (const std::string& k : settingKeys) settings.insert(quoted(k));

  write(outDir / "scene_file.dict", scene);
  write(outDir / "scenario_script.dict", script);
  write(outDir / "settings.dict", settings);
  // The same words again, as both targets read a settings file.
  write(outDir / "ad_settings.dict", settings);
  Words replay = {"melondrive replay 1", "screen", "read", "absent", "pointer", "down", "move", "up", "key",
                  "frame", "0.016667", "1e39", "-0", "nan", "2147483648", "0000000000000000", "#"};
  for (const char* k : {"W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space", "B", "C", "Escape", "F11", "Cash",
                        "coin1", "tutorialshow"})
    replay.insert(k);
  write(outDir / "replay.dict", replay);
  return 0;
}
