// Calls a component's named operation as a control or a scenario would.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace mdtest {

/// Calls operation `op` of `c`'s registered type; fails the test when the type has none.
void callOp(md::Component& c, const std::string& op);

}  // namespace mdtest
