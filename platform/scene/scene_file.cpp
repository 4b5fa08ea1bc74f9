#include "platform/scene/scene_file.h"

#include <filesystem>
#include <functional>
#include <list>
#include <set>

#include "platform/core/fault.h"
#include "platform/core/input_file.h"
#include "platform/scene/scene_builder.h"

namespace md {

namespace {

using nlohmann::json;

std::string shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

bool isVec(const json& j, std::size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  return true;
}

// The first number of `j` (a number or a list of them) that a float cannot hold, or null.
const json* beyondFloat(const json& j) {
  if (j.is_number()) return jsonFloat(j) ? nullptr : &j;
  for (const auto& v : j)
    if (v.is_number() && !jsonFloat(v)) return &v;
  return nullptr;
}

std::string outOfRange(const json& v, FieldKind kind) { return shown(v) + " is out of range for " + describeKind(kind); }

Vec3 toVec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

/// Parses one file into `out`, following includes; `where` prefixes every message.
class Parser {
 public:
  Parser(const TypeRegistry& registry, SceneFile& out, std::filesystem::path folder)
      : registry_(registry), out_(out), folder_(std::move(folder)) {}

  void file(const std::string& path, bool isInclude) {
    if (!liesInside(folder_, path)) throw LoadError(path + ": not a file inside the scenes folder");
    const std::string canonical = std::filesystem::weakly_canonical(path).string();
    if (!visiting_.insert(canonical).second) throw LoadError(path + ": includes itself");
    // A file reached along two include paths joins the scene once.
    if (!read_.insert(canonical).second) {
      visiting_.erase(canonical);
      return;
    }
    if (visiting_.size() > kMaxIncludeDepth)
      throw LoadError(path + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files");
    // Kept for the whole parse: raw templates point into it until every file is read, so
    // "extends" can name a template of any file of the scene.
    const json& root = keep_.emplace_back(readJsonFile(path, "scene file", kMaxDataFileBytes));
    if (!root.is_object()) throw LoadError(path + ": a scene file must be a JSON object");
    for (auto it = root.begin(); it != root.end(); ++it) {
      const std::string& key = it.key();
      if (key == "include") {
        if (!it->is_array()) throw LoadError(path + ": \"include\" must be a list of file names");
        for (const auto& inc : *it) {
          if (!inc.is_string()) throw LoadError(path + ": \"include\" must be a list of file names");
          const std::string name = inc.get<std::string>();
          const auto target = std::filesystem::path(path).parent_path() / name;
          if (!isPlainRelative(name) || !liesInside(folder_, target))
            throw LoadError(path + ": include '" + name + "' must be a relative path inside the scenes folder");
          file(target.string(), true);
        }
      } else if (key == "materials") {
        materials(path, *it);
      } else if (key == "templates") {
        if (!it->is_array()) throw LoadError(path + ": \"templates\" must be a list of objects");
        for (const auto& t : *it) rawTemplates_.push_back({path, &t});
      } else if (key == "objects") {
        if (isInclude) throw LoadError(path + ": an included file holds only templates and materials");
        if (!it->is_array()) throw LoadError(path + ": \"objects\" must be a list");
        for (const auto& o : *it) out_.objects.push_back(object(path, "object", o, "", false));
      } else {
        throw LoadError(path + ": unknown key \"" + key + "\" (expected include, materials, templates, objects)");
      }
    }
    visiting_.erase(canonical);
    if (!isInclude) templates();
  }

 private:
  struct RawTemplate {
    std::string file;
    const json* node;
  };

  void materials(const std::string& path, const json& list) {
    if (!list.is_array()) throw LoadError(path + ": \"materials\" must be a list");
    for (const auto& m : list) {
      if (!m.is_object() || !m.contains("name") || !m["name"].is_string())
        throw LoadError(path + ": each material needs a \"name\"");
      const std::string name = m["name"].get<std::string>();
      MaterialDesc d{name, {}};
      for (auto it = m.begin(); it != m.end(); ++it) {
        if (it.key() == "name") continue;
        if (it.key() != "color") throw LoadError(path + ": material '" + name + "': unknown key \"" + it.key() + "\"");
        if (!isVec(*it, 3) && !isVec(*it, 4))
          throw LoadError(path + ": material '" + name + "', field 'color': expected [r, g, b] or [r, g, b, a]");
        const json& c = *it;
        if (const json* bad = beyondFloat(c))
          throw LoadError(path + ": material '" + name + "', field 'color': " + outOfRange(*bad, FieldKind::Float));
        d.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f};
      }
      for (const auto& existing : out_.materials)
        if (existing.name == name) throw LoadError(path + ": material '" + name + "' is declared twice");
      out_.materials.push_back(d);
    }
  }

  void templates() {
    std::map<std::string, RawTemplate> raw;
    for (const RawTemplate& t : rawTemplates_) {
      if (!t.node->is_object() || !t.node->contains("name") || !(*t.node)["name"].is_string())
        throw LoadError(t.file + ": each template needs a \"name\"");
      const std::string name = (*t.node)["name"].get<std::string>();
      if (!raw.emplace(name, t).second) throw LoadError(t.file + ": template '" + name + "' is declared twice");
    }
    // Each template copies its base, so chains are kept short: a long one would cost the
    // square of its length in memory (and in stack while it is resolved).
    struct Resolved {
      ObjectDesc desc;
      std::size_t chain;  // templates in its "extends" chain, itself included
    };
    std::map<std::string, Resolved> done;
    std::set<std::string> inProgress;
    std::function<const Resolved&(const std::string&)> resolve = [&](const std::string& name) -> const Resolved& {
      if (auto it = done.find(name); it != done.end()) return it->second;
      const RawTemplate& t = raw.at(name);
      const auto tooLong = [&] {
        return LoadError(t.file + ": template '" + name + "', field 'extends': more than " +
                         std::to_string(kMaxExtendsChain) + " templates in one chain");
      };
      if (!inProgress.insert(name).second) throw LoadError(t.file + ": template '" + name + "' extends itself");
      if (inProgress.size() > kMaxExtendsChain) throw tooLong();
      Resolved r{{}, 1};
      if (t.node->contains("extends")) {
        const json& base = (*t.node)["extends"];
        if (!base.is_string() || !raw.count(base.get<std::string>()))
          throw LoadError(t.file + ": template '" + name + "', field 'extends': no template named " + shown(base));
        const Resolved& b = resolve(base.get<std::string>());
        r.chain = b.chain + 1;
        if (r.chain > kMaxExtendsChain) throw tooLong();
        r.desc = b.desc;
        merge(r.desc, object(t.file, "template", *t.node, "", true), *t.node);
      } else {
        r.desc = object(t.file, "template", *t.node, "", false);
      }
      inProgress.erase(name);
      return done.emplace(name, std::move(r)).first->second;
    };
    for (const auto& [name, t] : raw)
      out_.templates[name] = std::make_shared<SceneTemplate>(out_, t.file, resolve(name).desc);
  }

  // A derived template: its own name, and its tag, shown flag and pose where it gives them;
  // components and children added after the base's.
  static void merge(ObjectDesc& base, ObjectDesc&& derived, const json& node) {
    base.name = derived.name;
    if (node.contains("tag")) base.tag = derived.tag;
    if (node.contains("active")) base.active = derived.active;
    if (node.contains("position")) base.position = derived.position;
    if (node.contains("rotation")) base.rotation = derived.rotation;
    for (auto& c : derived.components) base.components.push_back(std::move(c));
    for (auto& c : derived.children) base.children.push_back(std::move(c));
  }

  ObjectDesc object(const std::string& path, const char* kind, const json& j, const std::string& parentPath,
                    bool derived) {
    if (!j.is_object()) throw LoadError(path + ": each " + std::string(kind) + " must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      throw LoadError(path + ": " + (parentPath.empty() ? std::string("an ") + kind : "a child of '" + parentPath + "'") +
                      " has no \"name\"");
    ObjectDesc d;
    d.name = j["name"].get<std::string>();
    const std::string objPath = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    const std::string where = path + ": " + kind + " '" + objPath + "'";
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      if (key == "name") continue;
      if (key == "extends" && derived && parentPath.empty()) continue;
      if (key == "tag") {
        if (!v.is_string()) throw LoadError(where + ", field 'tag': expected a string, got " + shown(v));
        d.tag = v.get<std::string>();
      } else if (key == "active") {
        if (!v.is_boolean()) throw LoadError(where + ", field 'active': expected true or false, got " + shown(v));
        d.active = v.get<bool>();
      } else if (key == "position" || key == "rotation") {
        if (!isVec(v, 3)) throw LoadError(where + ", field '" + key + "': expected [x, y, z], got " + shown(v));
        if (const json* bad = beyondFloat(v))
          throw LoadError(where + ", field '" + key + "': " + outOfRange(*bad, FieldKind::Float));
        (key == "position" ? d.position : d.rotation) = toVec3(v);
      } else if (key == "components") {
        if (!v.is_array()) throw LoadError(where + ", field 'components': expected a list");
        for (const auto& c : v) d.components.push_back(component(where, c));
      } else if (key == "children") {
        if (!v.is_array()) throw LoadError(where + ", field 'children': expected a list");
        for (const auto& c : v) d.children.push_back(object(path, kind, c, objPath, false));
      } else {
        throw LoadError(where + ": unknown field '" + key + "'");
      }
    }
    return d;
  }

  ComponentDesc component(const std::string& where, const json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      throw LoadError(where + ": each component needs a \"type\"");
    const std::string typeName = j["type"].get<std::string>();
    ComponentDesc c;
    c.type = registry_.find(typeName);
    if (!c.type) throw LoadError(where + ": unknown component type '" + typeName + "'");
    const std::string here = where + ", component '" + typeName + "'";
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      if (key == "type") continue;
      if (key == "enabled") {
        if (!v.is_boolean()) throw LoadError(here + ", field 'enabled': expected true or false, got " + shown(v));
        c.enabled = v.get<bool>();
        continue;
      }
      const FieldInfo* f = c.type->field(key);
      if (!f) throw LoadError(here + ": unknown field '" + key + "'");
      if (!fits(*f, v))
        throw LoadError(here + ", field '" + key + "': expected " + describeKind(f->kind) + ", got " + shown(v));
      if (const std::string problem = beyondRange(*f, v); !problem.empty())
        throw LoadError(here + ", field '" + key + "': " + problem);
      c.fields.emplace_back(f, v);
    }
    return c;
  }

  static bool fits(const FieldInfo& f, const json& v) {
    switch (f.kind) {
      case FieldKind::Int: return v.is_number_integer();
      case FieldKind::Float: return v.is_number();
      case FieldKind::Bool: return v.is_boolean();
      case FieldKind::String: return v.is_string();
      case FieldKind::Vec3: return isVec(v, 3);
      case FieldKind::Color: return isVec(v, 3) || isVec(v, 4);
      case FieldKind::Object:
      case FieldKind::Component:
      case FieldKind::Template:
      case FieldKind::Material: return v.is_string() || v.is_null();
      case FieldKind::Custom: return true;
    }
    return false;
  }

  // Why a value of the right shape still cannot be held; empty when it can.
  static std::string beyondRange(const FieldInfo& f, const json& v) {
    switch (f.kind) {
      case FieldKind::Int: return jsonInt32(v) ? "" : outOfRange(v, FieldKind::Int);
      case FieldKind::Float:
      case FieldKind::Vec3:
      case FieldKind::Color:
        if (const json* bad = beyondFloat(v)) return outOfRange(*bad, FieldKind::Float);
        return "";
      default: return "";
    }
  }

  const TypeRegistry& registry_;
  SceneFile& out_;
  std::filesystem::path folder_;     // every file of the scene lies inside it
  std::set<std::string> visiting_;  // the chain of includes being read
  std::set<std::string> read_;      // every file read so far
  std::vector<RawTemplate> rawTemplates_;
  std::list<json> keep_;
};

}  // namespace

std::shared_ptr<SceneFile> parseSceneFile(const std::string& path, const TypeRegistry& registry,
                                          const std::string& folder) {
  auto out = std::make_shared<SceneFile>();
  out->path = path;
  std::filesystem::path inside = folder.empty() ? std::filesystem::path(path).parent_path() : std::filesystem::path(folder);
  Parser(registry, *out, inside.empty() ? "." : inside).file(path, false);
  return out;
}

}  // namespace md
