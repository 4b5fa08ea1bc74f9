// OBJECT arguments of scenario commands: a name or path "A/B" (hidden objects included),
// "tag:T", "type:T" or "field:T.F". Each must pick out exactly one live object.
#pragma once

#include <string>

#include "platform/core/world.h"

namespace app {

/// The one object `arg` names; throws ScriptError when it names none or several.
md::SceneObject& resolveObject(const md::World& world, const std::string& arg);

/// True for the prefixed forms tag:, type: and field:.
bool isSelector(const std::string& arg);

/// The registered type named `name`; throws ScriptError when there is none.
const md::TypeInfo& requireType(const md::World& world, const std::string& name);

/// The one live component of `type`; throws ScriptError when there is none or several.
md::Component& soleComponent(const md::World& world, const md::TypeInfo& type);

/// How messages name an object picked by `arg`: the argument, with the path when it differs.
std::string describeObject(const std::string& arg, const md::SceneObject& object);

}  // namespace app
