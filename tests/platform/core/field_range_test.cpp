// A field's range, declared once: the check that refuses a value outside it and the text
// the component reference gives.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace {

// Checks that a range declared on a numeric field yields both the refusal of values outside it and
// the wording of the field's meaning. Spring is registered once, and its type then validates plain
// instances, with no world needed. Ranges are checked before the type's own rule, and an empty
// string means accepted.
struct Spring : md::Component {
  static void describe(md::TypeBuilder<Spring>& t) {
    t.field("length", &Spring::length).doc("metres at rest").range(0.05, 0.3);
    t.field("coils", &Spring::coils).range(2, 40);
    t.field("label", &Spring::label).doc("a name");
    t.validate([](const Spring& s) -> std::string { return s.coils % 2 ? "field 'coils' must be even" : ""; });
  }
  float length = 0.1f;
  int32_t coils = 10;
  std::string label;
};

struct WrongRange : md::Component {
  static void describe(md::TypeBuilder<WrongRange>& t) { t.field("label", &WrongRange::label).range(0, 1); }
  std::string label;
};

TEST(FieldRange, ValuesOutsideAreRefusedByNameAndTheLimitsThemselvesAreIn) {
  md::TypeRegistry registry;
  const md::TypeInfo& type = registry.add<Spring>("Spring");
  struct Case {
    float length;
    int32_t coils;
    const char* refusal;
  };
  // As a float, 0.3 is about 0.30000001, just above the double 0.3, so comparing the two directly
  // would refuse the upper limit. NaN compares false with everything, so a test for below or above
  // would let it through. Where both fields are wrong, only the first is told.
  const Case cases[] = {
      {0.1f, 10, ""},
      {0.05f, 2, ""},  // both lower limits
      {0.3f, 40, ""},  // written as a scene writes it, 0.3 is within 0.3
      {0.31f, 10, "field 'length' must be 0.05 to 0.3, not 0.31"},
      {-1, 10, "field 'length' must be 0.05 to 0.3, not -1"},
      {std::numeric_limits<float>::quiet_NaN(), 10, "field 'length' must be 0.05 to 0.3, not nan"},
      {0.1f, 41, "field 'coils' must be 2 to 40, not 41"},
      {0.5f, 41, "field 'length' must be 0.05 to 0.3, not 0.5"},  // in declaration order
      {0.1f, 11, "field 'coils' must be even"},                    // the type's own check comes after
  };
  for (const Case& c : cases) {
    Spring s;
    s.length = c.length;
    s.coils = c.coils;
    EXPECT_EQ(type.validate(s), c.refusal) << c.length << " " << c.coils;
  }
  EXPECT_EQ(type.field("length")->meaning(), "metres at rest, 0.05 to 0.3");
  // With no doc, the range stands alone, without a leading comma.
  EXPECT_EQ(type.field("coils")->meaning(), "2 to 40");
  EXPECT_EQ(type.field("label")->meaning(), "a name");
}

TEST(FieldRange, ARangeOnAFieldThatHoldsNoNumberIsAProgrammingError) {
  md::TypeRegistry registry;
  // The throw comes from registering the type, before any instance exists.
  EXPECT_THROW(registry.add<WrongRange>("WrongRange"), std::logic_error);
}

}  // namespace
