// The component reference: every registered type with its fields (kind, default, meaning)
// and operations, written from the registry itself so docs/components.md cannot drift.
#pragma once

#include <ostream>
#include <string>

#include "platform/core/registry.h"

namespace app {

/// Writes the reference of every type in `registry` as Markdown.
void writeComponentReference(const md::TypeRegistry& registry, std::ostream& out);

/// Prints the reference of every engine and game type (no file), or with `checkFile`
/// compares it with that file: 0 when equal, 1 (naming the file) when it differs.
int componentReference(const std::string& checkFile, std::ostream& out, std::ostream& err);

}  // namespace app
