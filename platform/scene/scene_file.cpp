/*
 * Reads a scene file and the files it includes, and turns them into object descriptions with their
 * templates already expanded. Reading comes first: a file's materials are taken at once, while its
 * templates and objects are only collected as raw JSON. When the outermost file has been read,
 * each template is resolved recursively through its bases and instances and remembered, and then
 * the objects are parsed against the finished set. Names, shapes and ranges are checked on the way
 * and failures throw LoadError; references to other objects stay as text for the builder to
 * resolve.
 */
#include "platform/scene/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <set>

#include "platform/core/fault.h"
#include "platform/core/world_size.h"
#include "platform/core/input_file.h"
#include "platform/scene/scene_builder.h"

namespace md {

namespace {

using nlohmann::json;

// Keeps quoted values short in messages: a text of 41 characters or more becomes its first 37 and
// three dots, 40 in all.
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

  // Calls itself for each include, so the nested files are read in the middle of the loop over the
  // outer one. Only the outermost call, with isInclude false, goes on to resolve templates and
  // parse objects, because only then are all the names known.
  void file(const std::string& path, bool isInclude) {
    if (!liesInside(folder_, path)) throw LoadError(path + ": not a file inside the scenes folder");
    // The canonical form makes different spellings of one path, such as "a/../b.json" and
    // "b.json", compare equal in both sets below.
    const std::string canonical = std::filesystem::weakly_canonical(path).string();
    // This must come before the read_ test: a file still being read is also in read_, so the other
    // order would quietly skip a circular include instead of reporting it.
    if (!visiting_.insert(canonical).second) throw LoadError(path + ": includes itself");
    // Shared parts are included by several files of one scene; each is read once.
    if (!read_.insert(canonical).second) {
      visiting_.erase(canonical);
      return;
    }
    // visiting_ holds the outermost scene file too, so that file counts towards the depth.
    if (visiting_.size() > kMaxIncludeDepth)
      throw LoadError(path + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files");
    // Kept for the whole parse: raw templates and objects point into it until every file is
    // read, so "extends" and "instance" can name a template of any file of the scene.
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
        // Only the address of the JSON node is stored, together with the file it came from for
        // later messages.
        for (const auto& t : *it) rawTemplates_.push_back({path, &t});
      } else if (key == "objects") {
        if (isInclude) throw LoadError(path + ": an included file holds only templates and materials");
        if (!it->is_array()) throw LoadError(path + ": \"objects\" must be a list");
        // Built once every template is known, so objects can be instances of any of them.
        for (const auto& o : *it) rawObjects_.push_back({path, &o});
      } else {
        throw LoadError(path + ": unknown key \"" + key + "\" (expected include, materials, templates, objects)");
      }
    }
    // Only the current chain of includes belongs in visiting_; left in, this file would look
    // circular when a sibling includes it again.
    visiting_.erase(canonical);
    if (isInclude) return;
    templates();
    for (const RawNode& o : rawObjects_) {
      // A splice has no name and can yield several objects or none, so it cannot go through
      // object(), which returns exactly one.
      if (o.node->is_object() && o.node->contains("splice"))
        splice(o.file, *o.node);
      else
        out_.objects.push_back(object(o.file, "object", *o.node, "", false));
    }
  }

 private:
  struct RawNode {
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
      // out_.materials gathers the materials of every file read, so a name used in two different
      // files is refused as well.
      for (const auto& existing : out_.materials)
        if (existing.name == name) throw LoadError(path + ": material '" + name + "' is declared twice");
      out_.materials.push_back(d);
    }
  }

  void templates() {
    // All names are entered before a single template is resolved, so a template can build on one
    // declared further down or in another file, and a duplicate is found whichever comes first.
    for (const RawNode& t : rawTemplates_) {
      if (!t.node->is_object() || !t.node->contains("name") || !(*t.node)["name"].is_string())
        throw LoadError(t.file + ": each template needs a \"name\"");
      const std::string name = (*t.node)["name"].get<std::string>();
      if (!raw_.emplace(name, t).second) throw LoadError(t.file + ": template '" + name + "' is declared twice");
    }
    for (const auto& [name, t] : raw_) {
      // Templates that no object uses are resolved as well, so their mistakes also stop the load.
      // A partial one is parsed in full but only its name is published, which lets the builder
      // tell a partial template from an unknown one.
      const ObjectDesc& desc = resolve(name);
      if (t.node->contains("partial")) {
        const json& partial = (*t.node)["partial"];
        if (!partial.is_boolean())
          throw LoadError(t.file + ": template '" + name + "', field 'partial': expected true or false, got " +
                          shown(partial));
        if (partial.get<bool>()) {
          out_.partial.insert(name);
          continue;
        }
      }
      // The template keeps a reference to out_, so the SceneFile must outlive every use of its
      // templates.
      out_.templates[name] = std::make_shared<SceneTemplate>(out_, t.file, desc);
    }
  }

  // A template's parsed object, its base merged in; parsed on first use.
  // Templates nest through "extends" and "instance", each level copying what it builds on,
  // so the depth is bounded: a long chain would cost the square of its length in memory,
  // and stack while it is resolved.
  const ObjectDesc& resolve(const std::string& name) {
    // A remembered template still reports its depth to the one being resolved. Without that, a
    // chain whose lower part was resolved earlier would seem shorter than it is.
    if (auto it = done_.find(name); it != done_.end()) {
      noteNesting(nesting_.at(name));
      return it->second;
    }
    const RawNode& t = raw_.at(name);
    const auto tooDeep = [&] {
      return LoadError(t.file + ": template '" + name + "': templates nest more than " +
                       std::to_string(kMaxTemplateNesting) + " deep (through \"extends\" and \"instance\")");
    };
    // The name stays in inProgress_ until the template is finished, so meeting it again here means
    // that a chain of "extends" has come back to its start. instance() makes the same test for
    // templates that contain themselves.
    if (!inProgress_.insert(name).second) throw LoadError(t.file + ": template '" + name + "' extends itself");
    // Stops the recursion on its way down, before the stack grows with the chain. The later test
    // on `depth` covers what this one cannot see: levels that were already resolved and so are not
    // in progress.
    if (inProgress_.size() > kMaxTemplateNesting) throw tooDeep();
    // Opens a slot for this template; the resolve calls made below, directly or through
    // instance(), raise it by way of noteNesting.
    below_.push_back(0);
    if (t.node->contains("instance"))
      throw LoadError(t.file + ": template '" + name +
                      "': a template builds on another with \"extends\"; \"instance\" is for objects and children");
    ObjectDesc desc;
    if (t.node->contains("extends")) {
      const std::vector<std::string> bases = basesOf(t.file, name, (*t.node)["extends"]);
      // The first base is copied whole, with its tag, shown flag and pose; these stay unless the
      // template gives its own.
      desc = resolve(bases.front());
      // Later bases mix in: their components and children follow the first base's.
      for (std::size_t i = 1; i < bases.size(); ++i) {
        // Only components and children are taken from a mixin; its tag, shown flag and pose are
        // not used.
        const ObjectDesc& mixin = resolve(bases[i]);
        desc.components.insert(desc.components.end(), mixin.components.begin(), mixin.components.end());
        desc.children.insert(desc.children.end(), mixin.children.begin(), mixin.children.end());
      }
      // The template's own part is parsed as an object of its own first. The raw node goes along
      // because the parsed result cannot tell a value that was given from a default.
      merge(desc, object(t.file, "template", *t.node, "", true), *t.node);
      // Then what the bases give is changed as an instance changes its template.
      if (t.node->contains("overrides")) {
        const json& changes = (*t.node)["overrides"];
        if (!changes.is_object())
          throw LoadError(t.file + ": template '" + name + "', field 'overrides': expected an object, got " +
                          shown(changes));
        // applyOverrides passes over these two keys without a word, so they are refused here
        // instead of being ignored.
        if (changes.contains("name") || changes.contains("instance"))
          throw LoadError(t.file + ": template '" + name +
                          "', field 'overrides': the name is the template's own; \"instance\" has no place here");
        // `desc` now holds what all the bases and the template itself gave, so an override can
        // reach any of it. The first base's name is passed only for use in messages.
        applyOverrides(t.file, "template", name, bases.front(), changes, desc);
      }
    } else {
      desc = object(t.file, "template", *t.node, "", false);
    }
    // A template with nothing beneath it has depth 1. If A extends B and B extends C, then C gets
    // 1, B gets 2 and A gets 3, whichever is resolved first.
    const std::size_t depth = below_.back() + 1;
    below_.pop_back();
    if (depth > kMaxTemplateNesting) throw tooDeep();
    // The slot of this template must be popped before this call, so that the depth is noted for
    // the template that asked for it.
    noteNesting(depth);
    nesting_[name] = depth;
    inProgress_.erase(name);
    // done_ is a std::map, so the reference returned stays valid while further templates are
    // added.
    return done_.emplace(name, std::move(desc)).first->second;
  }

  // The templates that "extends" names: one name, or a list of them (the first gives the
  // object, the others mix in their components and children).
  std::vector<std::string> basesOf(const std::string& file, const std::string& name, const json& base) const {
    const std::string here = file + ": template '" + name + "', field 'extends': ";
    std::vector<std::string> out;
    if (base.is_string()) {
      out.push_back(base.get<std::string>());
    } else if (base.is_array() && !base.empty()) {
      for (const json& b : base) {
        if (!b.is_string()) throw LoadError(here + "expected a template name or a list of them, got " + shown(base));
        out.push_back(b.get<std::string>());
      }
    } else {
      throw LoadError(here + "expected a template name or a list of them, got " + shown(base));
    }
    // Checked before anything is resolved: resolve() looks names up with at() and relies on their
    // being there. A base named twice would bring its components and children in twice.
    for (const std::string& b : out) {
      if (!raw_.count(b)) throw LoadError(here + "no template named " + shown(json(b)));
      if (std::count(out.begin(), out.end(), b) > 1) throw LoadError(here + "names template '" + b + "' twice");
    }
    return out;
  }

  // A top-level {"splice": TEMPLATE}: the template's children, written out here in order as
  // top-level objects of the scene (a skeleton that several scenes share).
  void splice(const std::string& path, const json& j) {
    const json& ref = j["splice"];
    const std::string label = ref.is_string() ? ref.get<std::string>() : shown(ref);
    const std::string where = path + ": object 'splice " + label + "'";
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "splice") throw LoadError(where + ": unknown field '" + it.key() + "' (a splice has only \"splice\")");
    if (!ref.is_string() || !raw_.count(ref.get<std::string>()))
      throw LoadError(where + ", field 'splice': no template named " + shown(ref));
    const ObjectDesc& t = resolve(ref.get<std::string>());
    // A default description to compare with: a root that differs from it in tag, shown flag or
    // pose holds something that would be lost, as only the children are copied.
    const ObjectDesc plain;
    if (!t.components.empty() || t.tag != plain.tag || t.active != plain.active || t.position != plain.position ||
        t.rotation != plain.rotation)
      throw LoadError(where + ", field 'splice': template '" + label +
                      "' gives its root a component, tag, shown flag or pose, which a splice would drop");
    for (const ObjectDesc& child : t.children) {
      // Spliced children are copies too, so they draw on the same two budgets as instances do.
      expanded_ += countObjects(child);
      expandedBytes_ += valueBytes(child);
      if (expanded_ > kMaxExpandedObjects)
        throw LoadError(where + ": instances expand this scene beyond " + std::to_string(kMaxExpandedObjects) +
                        " objects");
      if (expandedBytes_ > kMaxExpandedBytes)
        throw LoadError(where + ": instances copy more than " + std::to_string(kMaxExpandedBytes >> 20) +
                        " MB of field values into this scene");
      out_.objects.push_back(child);
    }
  }

  // The template being resolved builds on or contains one `depth` templates deep.
  void noteNesting(std::size_t depth) {
    // below_ is empty while the scene's own objects are parsed; their instances have no template
    // above them to inform.
    if (!below_.empty()) below_.back() = std::max(below_.back(), depth);
  }

  // A derived template: its own name, and its tag, shown flag and pose where it gives them;
  // components and children added after the base's.
  static void merge(ObjectDesc& base, ObjectDesc&& derived, const json& node) {
    base.name = derived.name;
    // `derived` carries defaults for keys that were not written, so the node decides. Copying
    // without asking would put a template that says nothing of its position back at the default
    // instead of at its base's.
    if (node.contains("tag")) base.tag = derived.tag;
    if (node.contains("active")) base.active = derived.active;
    if (node.contains("position")) base.position = derived.position;
    if (node.contains("rotation")) base.rotation = derived.rotation;
    for (auto& c : derived.components) base.components.push_back(std::move(c));
    for (auto& c : derived.children) base.children.push_back(std::move(c));
  }

  // Parses one object and, by recursion, its children. `parentPath` is empty for a top-level
  // object or a template's root and otherwise builds paths such as 'Car/Body/Light' for messages;
  // `derived` is true only for the root of a template that has "extends".
  ObjectDesc object(const std::string& path, const char* kind, const json& j, const std::string& parentPath,
                    bool derived) {
    if (!j.is_object()) throw LoadError(path + ": each " + std::string(kind) + " must be a JSON object");
    // Comes before the name test because an instance may leave out its name and take the
    // template's.
    if (j.contains("instance")) return instance(path, kind, j, parentPath);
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
      // Accepted only at the root of a derived template, where resolve() deals with them; on a
      // child or an ordinary object they fall through to the unknown-field error.
      if ((key == "extends" || key == "overrides") && derived && parentPath.empty()) continue;
      // The string_view compares the text; == on two char pointers would compare addresses.
      if (key == "partial" && parentPath.empty() && std::string_view(kind) == "template") continue;
      if (ownKey(where, key, v, d)) continue;
      if (key == "components") {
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
      // field() throws on an unknown name or an unfitting value, so a description holds only pairs
      // that passed. Whether a named object, template or material exists is not asked here.
      c.fields.emplace_back(field(here, *c.type, key, v), v);
    }
    return c;
  }

  // The field `key` of `type`, checked against the value it is given.
  static const FieldInfo* field(const std::string& here, const TypeInfo& type, const std::string& key, const json& v) {
    const FieldInfo* f = type.field(key);
    if (!f) throw LoadError(here + ": unknown field '" + key + "'");
    // Shape is tested before range, because beyondRange expects a value that already has the right
    // shape.
    if (!fits(*f, v))
      throw LoadError(here + ", field '" + key + "': expected " + describeKind(f->kind) + ", got " + shown(v));
    if (const std::string problem = beyondRange(*f, v); !problem.empty())
      throw LoadError(here + ", field '" + key + "': " + problem);
    return f;
  }

  // The keys every object has of its own: tag, shown flag and pose. False for any other key.
  static bool ownKey(const std::string& where, const std::string& key, const json& v, ObjectDesc& d) {
    // Shared by written-out objects and overrides. The result tells the caller whether the key was
    // handled, so each caller can go on to the keys that only it knows.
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
      // This checks the local position alone; the builder checks again once the parents' poses are
      // added in.
      if (key == "position" && !withinWorld(d.position))
        throw LoadError(where + ", field 'position': " + beyondWorld(d.position));
    } else {
      return false;
    }
    return true;
  }

  // An instance: a copy of a template with the overrides that `j` gives. Copies are made
  // here, once, so building an instance costs what building the same objects written out does.
  ObjectDesc instance(const std::string& path, const char* kind, const json& j, const std::string& parentPath) {
    const json& ref = j["instance"];
    const bool named = j.contains("name") && j["name"].is_string() && !j["name"].get<std::string>().empty();
    // The label serves messages as well as the name, so it is worked out before "instance" is
    // known to be valid and may be empty until then.
    const std::string label = named ? j["name"].get<std::string>() : ref.is_string() ? ref.get<std::string>() : "";
    const std::string objPath = parentPath.empty() ? label : parentPath + "/" + label;
    const std::string where = path + ": " + kind + " '" + objPath + "'";
    if (!ref.is_string() || !raw_.count(ref.get<std::string>()))
      throw LoadError(where + ", field 'instance': no template named " + shown(ref));
    const std::string tmpl = ref.get<std::string>();
    // Only a template still being resolved can be in this set, so meeting one here means it holds
    // an instance of itself, directly or through others.
    if (inProgress_.count(tmpl))
      throw LoadError(where + ", field 'instance': template '" + tmpl + "' would contain itself");
    if (j.contains("name") && !named)
      throw LoadError(where + ", field 'name': expected a name, got " + shown(j["name"]));
    ObjectDesc d = resolve(tmpl);
    // Each copy is counted, also those made while a template is resolved. If B has 10 objects and
    // A's root holds 10 instances of B, resolving A adds 100, and each instance of A then adds 101
    // more.
    expanded_ += countObjects(d);
    if (expanded_ > kMaxExpandedObjects)
      throw LoadError(where + ", field 'instance': instances expand this scene beyond " +
                      std::to_string(kMaxExpandedObjects) + " objects");
    // Few objects can still carry large values (a long text copied a hundred thousand times).
    expandedBytes_ += valueBytes(d);
    if (expandedBytes_ > kMaxExpandedBytes)
      throw LoadError(where + ", field 'instance': instances copy more than " +
                      std::to_string(kMaxExpandedBytes >> 20) + " MB of field values into this scene");
    // `label` is the instance's own name or, without one, the template's. The template name is
    // kept apart so that references inside the copy can still use it for the root after a rename.
    d.name = label;
    d.instance = true;
    d.templateName = tmpl;
    applyOverrides(path, kind, objPath, tmpl, j, d);
    return d;
  }

  // Applies the overrides of `j` to `d`, a copy (or a child of a copy) of template `tmpl`:
  // own keys replace, components and children name what they change.
  void applyOverrides(const std::string& path, const char* kind, const std::string& objPath, const std::string& tmpl,
                      const json& j, ObjectDesc& d) {
    const std::string where = path + ": " + kind + " '" + objPath + "'";
    // nlohmann::json walks its keys in sorted order, so "addChildren" and "addComponents" are
    // applied before "children" and "components". What was just added therefore takes part in the
    // search for the one to override.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      if (key == "name" || key == "instance") continue;
      if (ownKey(where, key, v, d)) continue;
      if (key == "components") {
        if (!v.is_array()) throw LoadError(where + ", field 'components': expected a list");
        for (const auto& c : v) overrideComponent(where, tmpl, c, d);
      } else if (key == "addComponents") {
        if (!v.is_array()) throw LoadError(where + ", field 'addComponents': expected a list");
        for (const auto& c : v) d.components.push_back(component(where, c));
      } else if (key == "addChildren") {
        if (!v.is_array()) throw LoadError(where + ", field 'addChildren': expected a list");
        for (const auto& c : v) d.children.push_back(object(path, kind, c, objPath, false));
      } else if (key == "children") {
        if (!v.is_array()) throw LoadError(where + ", field 'children': expected a list");
        for (const auto& c : v) {
          if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
            throw LoadError(where + ": each child override needs the \"name\" of the child it changes");
          // Without this test the key would be skipped by the recursive call below and the child
          // would keep its old content with no message.
          if (c.contains("instance"))
            throw LoadError(where + ": child '" + c["name"].get<std::string>() +
                            "': an override changes a child of the template and cannot be an instance");
          const std::string name = c["name"].get<std::string>();
          ObjectDesc* child = nullptr;
          int found = 0;
          // `child` stays at the first match while `found` goes on counting, so that the message
          // can give the number of matches.
          for (ObjectDesc& candidate : d.children)
            if (candidate.name == name) child = (++found == 1) ? &candidate : child;
          if (found == 0) throw LoadError(where + ": no child named '" + name + "' to override in template '" + tmpl + "'");
          if (found > 1)
            throw LoadError(where + ": " + std::to_string(found) + " children are named '" + name + "' in template '" +
                            tmpl + "'; an overridden child needs a unique name");
          // The child is changed in place inside the copy, so the template and its other instances
          // keep their values. The path grows by one name at each level.
          applyOverrides(path, kind, objPath + "/" + name, tmpl, c, *child);
        }
      } else {
        throw LoadError(where + ": unknown field '" + key + "'");
      }
    }
  }

  // Changes the fields (and on/off flag) of the one component of a type that the copy carries.
  void overrideComponent(const std::string& where, const std::string& tmpl, const json& j, ObjectDesc& d) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      throw LoadError(where + ": each component needs a \"type\"");
    const std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = registry_.find(typeName);
    if (!type) throw LoadError(where + ": unknown component type '" + typeName + "'");
    const std::string here = where + ", component '" + typeName + "'";
    ComponentDesc* target = nullptr;
    int found = 0;
    // A component is identified by its type alone, so exactly one of that type must be on this
    // object; those on its children are not looked at.
    for (ComponentDesc& c : d.components)
      if (c.type == type) target = (++found == 1) ? &c : target;
    if (found == 0) throw LoadError(here + ": no such component to override in template '" + tmpl + "'");
    if (found > 1)
      throw LoadError(here + ": template '" + tmpl + "' gives " + std::to_string(found) +
                      " of them here; an overridden component must be the only one of its type");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      if (key == "type") continue;
      if (key == "enabled") {
        if (!v.is_boolean()) throw LoadError(here + ", field 'enabled': expected true or false, got " + shown(v));
        target->enabled = v.get<bool>();
        continue;
      }
      const FieldInfo* f = field(here, *type, key, v);
      // Comparing addresses is enough, as both sides come from the field lookup of the same type.
      // A field that was set before is replaced, so the later value is the only one the builder
      // gets.
      auto same = std::find_if(target->fields.begin(), target->fields.end(), [&](const auto& p) { return p.first == f; });
      if (same != target->fields.end())
        same->second = v;
      else
        target->fields.emplace_back(f, v);
    }
  }

  // Counts the object itself, so the result is at least 1: a root with two children that have none
  // gives 3.
  static std::size_t countObjects(const ObjectDesc& d) {
    std::size_t n = 1;
    for (const ObjectDesc& c : d.children) n += countObjects(c);
    return n;
  }

  // Roughly the memory the field values of `d` and its children take.
  static std::size_t valueBytes(const ObjectDesc& d) {
    std::size_t n = 0;
    for (const ComponentDesc& c : d.components)
      for (const auto& [field, value] : c.fields) n += valueBytes(value);
    for (const ObjectDesc& c : d.children) n += valueBytes(c);
    return n;
  }
  static std::size_t valueBytes(const json& v) {
    // Each JSON value costs one node plus the text it holds. A position of three numbers counts as
    // four nodes, the list and its entries.
    std::size_t n = sizeof(json);
    if (v.is_string()) n += v.get_ref<const std::string&>().size();
    if (v.is_object())
      for (auto it = v.begin(); it != v.end(); ++it) n += it.key().size() + valueBytes(*it);
    if (v.is_array())
      for (const json& e : v) n += valueBytes(e);
    return n;
  }

  static bool fits(const FieldInfo& f, const json& v) {
    switch (f.kind) {
      // An Int field refuses 3.0 although it is a whole number, because JSON holds it as a float;
      // a Float field accepts both 3 and 3.0.
      case FieldKind::Int: return v.is_number_integer();
      case FieldKind::Float: return v.is_number();
      case FieldKind::Bool: return v.is_boolean();
      case FieldKind::String: return v.is_string();
      case FieldKind::Vec2: return isVec(v, 2);
      case FieldKind::Vec3: return isVec(v, 3);
      case FieldKind::Color: return isVec(v, 3) || isVec(v, 4);
      case FieldKind::Object:
      case FieldKind::Component:
      case FieldKind::Template:
      // null is accepted for these kinds and means that the field refers to nothing.
      case FieldKind::Material: return v.is_string() || v.is_null();
      // A custom field reads its own JSON, so its value is first examined when the builder applies
      // it.
      case FieldKind::Custom: return true;
    }
    return false;
  }

  // Why a value of the right shape still cannot be held; empty when it can.
  static std::string beyondRange(const FieldInfo& f, const json& v) {
    // Kinds that hold no numbers of their own have no range and end in the default case.
    switch (f.kind) {
      case FieldKind::Int: return jsonInt32(v) ? "" : outOfRange(v, FieldKind::Int);
      case FieldKind::Float:
      case FieldKind::Vec2:
      case FieldKind::Vec3:
      case FieldKind::Color:
        if (const json* bad = beyondFloat(v)) return outOfRange(*bad, FieldKind::Float);
        return "";
      default: return "";
    }
  }

  const TypeRegistry& registry_;
  SceneFile& out_;
  // A file's instances may nest, each copy multiplying the ones inside: this bounds the
  // work a small file can ask for.
  static constexpr std::size_t kMaxExpandedObjects = 1'000'000;
  // 16 × 1,048,576 = 16,777,216 bytes; the messages shift the value back by 20 bits to show 16.
  static constexpr std::size_t kMaxExpandedBytes = 16u << 20;

  std::filesystem::path folder_;     // every file of the scene lies inside it
  std::set<std::string> visiting_;  // the chain of includes being read
  std::set<std::string> read_;      // every file read so far
  std::vector<RawNode> rawTemplates_;
  std::vector<RawNode> rawObjects_;
  std::map<std::string, RawNode> raw_;
  std::map<std::string, ObjectDesc> done_;
  std::set<std::string> inProgress_;
  std::map<std::string, std::size_t> nesting_;  // per resolved template: itself and what it builds on or contains
  std::vector<std::size_t> below_;               // per template being resolved: the deepest it builds on so far
  // These two totals run over the whole parse and are not reset between objects, so the limits
  // hold for the scene and not for a single instance.
  std::size_t expanded_ = 0;
  std::size_t expandedBytes_ = 0;
  // A list, because its elements stay in place as more files are added; in a vector, growth would
  // move them and leave the raw nodes pointing at nothing.
  std::list<json> keep_;
};

}  // namespace

// The parser lives only for this call and the raw JSON goes with it. A failure throws before the
// file is returned, so a caller does not get a half-read scene.
std::shared_ptr<SceneFile> parseSceneFile(const std::string& path, const TypeRegistry& registry,
                                          const std::string& folder) {
  auto out = std::make_shared<SceneFile>();
  out->path = path;
  // Without a folder, the scene file's own is the limit for includes. A bare file name has an
  // empty parent path, which the next line turns into ".".
  std::filesystem::path inside = folder.empty() ? std::filesystem::path(path).parent_path() : std::filesystem::path(folder);
  Parser(registry, *out, inside.empty() ? "." : inside).file(path, false);
  return out;
}

}  // namespace md
