/*
 * Writes a Markdown description of the registered types, and either prints it or compares it with
 * a file. The text comes from the registry alone: names, kinds and docs are read from the type
 * records, and defaults from newly created components. A changed initial value therefore changes
 * the document without an edit here.
 */
#include "app/component_reference.h"

#include "app/generated_doc.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

#include "game/register_game.h"
#include "platform/register_platform.h"

namespace app {

namespace {

std::string number(float v) {
  std::ostringstream s;
  s << std::setprecision(6) << v;
  return s.str();
}

// The value a field holds on a new component, as a scene file would write it.
std::string defaultOf(const md::TypeInfo& type, const md::FieldInfo& field) {
  // A field without a getter cannot be read back, so its default is shown as a dash.
  if (!field.get) return "—";
  const std::unique_ptr<md::Component> fresh = type.create();
  const md::FieldValue v = field.get(*fresh);
  // One overload per kind of value. A kind added to FieldValue needs its own here, or the visit
  // may fail to compile or pick an overload by implicit conversion, such as a pointer taken as a
  // bool.
  struct Show {
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return number(f); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const md::Vec2& p) const { return "[" + number(p.x) + ", " + number(p.y) + "]"; }
    std::string operator()(const md::Vec3& p) const {
      return "[" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + "]";
    }
    std::string operator()(const md::Color& c) const {
      return "[" + number(c.r) + ", " + number(c.g) + ", " + number(c.b) + ", " + number(c.a) + "]";
    }
    // An address differs from run to run and would spoil the comparison with a file, so references
    // show only whether they are set.
    std::string operator()(md::SceneObject* o) const { return o ? "set" : "none"; }
    std::string operator()(md::Component* c) const { return c ? "set" : "none"; }
    std::string operator()(const md::TemplateRef& t) const { return t ? "set" : "none"; }
    std::string operator()(md::Material* m) const { return m ? "set" : "none"; }
  };
  return "`" + std::visit(Show{}, v) + "`";
}

// A table cell must not break the table.
std::string cell(const std::string& text) {
  std::string out;
  // A bar would start a new column and a newline would end the row, so the bar gets a backslash
  // and the newline becomes a space.
  for (char c : text) out += c == '|' ? std::string("\\|") : c == '\n' ? std::string(" ") : std::string(1, c);
  return out.empty() ? "" : out;
}

}  // namespace

void writeComponentReference(const md::TypeRegistry& registry, std::ostream& out) {
  out << "# Component reference\n\n"
         "Every component type a scene file may name, with its fields and operations. This file\n"
         "is written by `melondrive components` from the registry itself (each field's default is\n"
         "read from a new component); a test fails when it is out of date.\n";
  for (const auto& type : registry.all()) {
    out << "\n## " << type->name() << "\n\n";
    if (!type->about().empty()) out << type->about() << "\n\n";
    if (type->fields().empty()) {
      out << "No fields.\n";
    } else {
      out << "| Field | Kind | Default | Meaning |\n|---|---|---|---|\n";
      for (const md::FieldInfo& f : type->fields())
        out << "| `" << f.name << "` | " << md::describeKind(f.kind) << " | " << defaultOf(*type, f) << " | "
            << cell(f.meaning()) << " |\n";
    }
    if (!type->operations().empty()) {
      std::vector<const md::Operation*> plain, documented;
      for (const md::Operation& op : type->operations()) (op.doc.empty() ? plain : documented).push_back(&op);
      out << "\nOperations:";
      // A family of undocumented operations (fixed amounts, prices) reads best as one line;
      // a documented one beside them gets a line of its own.
      if (!plain.empty()) {
        for (std::size_t i = 0; i < plain.size(); ++i) out << (i ? ", " : " ") << "`" << plain[i]->name << "`";
        out << ".\n";
      }
      if (!documented.empty()) {
        out << "\n";
        // The line of plain names has already ended itself. Without it the heading line is still
        // open, so one newline closes it and a second gives the blank line before the list.
        if (plain.empty()) out << "\n";
        for (const md::Operation* op : documented) out << "- `" << op->name << "`: " << op->doc << "\n";
      }
    }
    if (!type->dragOperations().empty()) {
      out << "\nDrag operations (bound by a `DragArea`):\n\n";
      for (const md::DragOperation& op : type->dragOperations())
        out << "- `" << op.name << "`" << (op.doc.empty() ? "" : ": " + op.doc) << "\n";
    }
  }
}

int componentReference(const std::string& checkFile, std::ostream& out, std::ostream& err) {
  md::TypeRegistry registry;
  md::registerPlatformTypes(registry);
  game::registerGameTypes(registry);
  std::ostringstream text;
  // The whole text is built in memory first, so printing and comparing work on the same string.
  writeComponentReference(registry, text);
  return printOrCheck(text.str(), checkFile, "the registered components", "melondrive components", out, err);
}

}  // namespace app
