/*
 * Calls a component's operation by name; an unknown name fails the test and returns without
 * calling.
 */
#include "support/call_op.h"

#include <gtest/gtest.h>

#include "platform/core/registry.h"

namespace mdtest {

void callOp(md::Component& c, const std::string& op) {
  const md::Operation* operation = c.type().operation(op);
  ASSERT_NE(operation, nullptr) << c.typeName() << " has no operation " << op;
  operation->call(c);
}

}  // namespace mdtest
