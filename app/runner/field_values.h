// Component field values in scenario text, by the field's kind: whole numbers, numbers,
// yes/no, strings, vectors, colours, and references (an OBJECT argument or none).
#pragma once

#include <string>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace app {

/// Parses `text` into a value for `field`; throws ScriptError when it does not fit.
md::FieldValue parseFieldValue(const md::World& world, const md::FieldInfo& field, const std::string& text);

/// True when `actual` is what `expected` writes: numbers compared by value (non-whole ones
/// within kNumberTolerance), references by the target object's name or path, or none.
bool fieldEquals(const md::World& world, const md::FieldInfo& field, const md::FieldValue& actual,
                 const std::string& expected);

/// A field value written as scenarios write it.
std::string formatFieldValue(const md::FieldValue& value);

}  // namespace app
