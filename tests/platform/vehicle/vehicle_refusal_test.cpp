// Scene files with a vehicle out of its documented ranges are refused whole, with the file,
// the object, the component and the field named.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/fault.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// A sound car whose parts the cases change: the body's components, the vehicle's and one
// wheel's extra fields, and how many wheels it has.
struct Car {
  // A whole component object, written first in the car's component list, so a case can put another
  // type in its place: the BoxCollider case leaves the car with no RigidBody at all.
  std::string body = R"({"type": "RigidBody", "mass": 1200})";
  // Bare fields without braces or a leading comma; scene() adds the comma and places them inside
  // the Vehicle component. Empty means the component has its type alone.
  std::string vehicle;
  // Bare fields as well, but given to the first wheel only, which is why the wheel cases expect
  // the path 'Car/Wheel1'.
  std::string wheel;
  std::string extra;  // further components on the car
  int wheels = 4;
  // Goes on the first two wheels, while `drive` goes on the rest. Emptying either one takes that
  // flag off every wheel, as no wheel carries both.
  std::string steer = R"("steer": true)";
  std::string drive = R"("drive": true)";

  // Builds the JSON by joining text, so each optional part brings its own separator only when it
  // is not empty; a stray comma would spoil the JSON and the case would no longer test its field.
  std::string scene() const {
    std::string children;
    // With `wheels` at 3 the loop still makes two steering wheels and one driven wheel, so the
    // count is the only thing wrong with that car.
    for (int i = 0; i < wheels; ++i) {
      const bool front = i < 2;
      std::string fields = front ? steer : drive;
      // The comma depends on `fields`, because an empty `steer` leaves nothing in front of the
      // extra fields.
      if (i == 0 && !wheel.empty()) fields += (fields.empty() ? "" : ", ") + wheel;
      // Wheel index 0 becomes Wheel1 at x -0.8, z 1.3, and index 3 becomes Wheel4 at x 0.8, z
      // -1.3.
      children += std::string(i ? ", " : "") + R"({"name": "Wheel)" + std::to_string(i + 1) +
                  R"(", "position": [)" + (i % 2 ? "0.8" : "-0.8") + ", 0.65, " + (front ? "1.3" : "-1.3") +
                  R"(], "components": [{"type": "VehicleWheel")" + (fields.empty() ? "" : ", " + fields) + "}]}";
    }
    return R"({"objects": [{"name": "Car", "components": [)" + body +
           R"(, {"type": "BoxCollider", "size": [1.8, 1, 4]}, {"type": "Vehicle")" + (vehicle.empty() ? "" : ", " + vehicle) +
           "}" + (extra.empty() ? "" : ", " + extra) + R"(], "children": [)" + children + "]}]}";
  }
};

// What opening the scene says: the refusal, or "(loaded)".
std::string refusal(const Car& car) {
  // A new world and directory for each call keep one refused scene from affecting the next case.
  mdtest::TestWorld tw;
  md::World& world = tw.make();
  mdtest::SceneDir dir;
  return dir.open(world, car.scene(), "garage.json");
}

// The baseline for the table below: since the unchanged car loads, a refusal there comes from the
// part its case changed.
TEST(VehicleRefusal, ASoundCarLoads) { EXPECT_EQ(refusal(Car{}), "(loaded)"); }

TEST(VehicleRefusal, NamesTheObjectComponentAndFieldOutOfRange) {
  struct Case {
    Car car;
    const char* where;  // object and component
    const char* reason;
  };
  // Applies one change to a fresh default car and returns it, so each row states only how it
  // differs from the sound car.
  auto with = [](auto change) {
    Car c;
    change(c);
    return c;
  };
  // Some limits depend on another field: with `maxSteerAngle` 30 the high-speed angle may reach
  // 30, so 40 is refused, and `cruiseSpeed` 40 caps `cornerSpeed` in the same way.
  const Case cases[] = {
      {with([](Car& c) { c.body = R"({"type": "RigidBody", "mass": 50})"; }), "object 'Car', component 'Vehicle'",
       "RigidBody field 'mass' must be 100 to 50000, not 50"},
      {with([](Car& c) { c.body = R"({"type": "RigidBody", "mass": 1200, "isKinematic": true})"; }),
       "object 'Car', component 'Vehicle'", "its RigidBody must not be kinematic"},
      {with([](Car& c) { c.body = R"({"type": "BoxCollider", "size": [1, 1, 1]})"; }),
       "object 'Car', component 'Vehicle'", "needs a RigidBody on its own object"},
      {with([](Car& c) { c.wheels = 3; }), "object 'Car', component 'Vehicle'",
       "needs at least 4 VehicleWheel objects below it, found 3"},
      {with([](Car& c) { c.drive = ""; }), "object 'Car', component 'Vehicle'", "needs at least one wheel with 'drive' on"},
      {with([](Car& c) { c.steer = ""; }), "object 'Car', component 'Vehicle'", "needs at least one wheel with 'steer' on"},
      {with([](Car& c) { c.vehicle = R"("engineForce": 100)"; }), "object 'Car', component 'Vehicle'",
       "field 'engineForce' must be 500 to 100000, not 100"},
      {with([](Car& c) { c.vehicle = R"("topSpeed": 1000)"; }), "object 'Car', component 'Vehicle'",
       "field 'topSpeed' must be 10 to 400, not 1000"},
      {with([](Car& c) { c.vehicle = R"("maxSteerAngle": 30, "highSpeedSteerAngle": 40)"; }),
       "object 'Car', component 'Vehicle'", "field 'highSpeedSteerAngle' must be 0 to 30, not 40"},
      {with([](Car& c) { c.vehicle = R"("brakeForce": -1)"; }), "object 'Car', component 'Vehicle'",
       "field 'brakeForce' must be 0 to 200000, not -1"},
      {with([](Car& c) { c.wheel = R"("radius": 0)"; }), "object 'Car/Wheel1', component 'VehicleWheel'",
       "field 'radius' must be 0.1 to 1.5, not 0"},
      {with([](Car& c) { c.wheel = R"("friction": 20)"; }), "object 'Car/Wheel1', component 'VehicleWheel'",
       "field 'friction' must be 0.1 to 10, not 20"},
      {with([](Car& c) { c.wheel = R"("suspensionRestLength": 0.2, "suspensionTravel": 0.3)"; }),
       "object 'Car/Wheel1', component 'VehicleWheel'",
       "field 'suspensionTravel' must not exceed field 'suspensionRestLength'"},
      {with([](Car& c) { c.wheel = R"("suspensionTravel": 0)"; }), "object 'Car/Wheel1', component 'VehicleWheel'",
       "field 'suspensionTravel' must be 0.01 to 1, not 0"},
      {with([](Car& c) { c.wheel = R"("suspensionStiffness": 1000)"; }),
       "object 'Car/Wheel1', component 'VehicleWheel'", "field 'suspensionStiffness' must be 1 to 500, not 1000"},
      {with([](Car& c) { c.wheel = R"("rollInfluence": 2)"; }), "object 'Car/Wheel1', component 'VehicleWheel'",
       "field 'rollInfluence' must be 0 to 1, not 2"},
      {with([](Car& c) { c.extra = R"({"type": "VehicleAI", "cruiseSpeed": 40, "cornerSpeed": 60})"; }),
       "object 'Car', component 'VehicleAI'", "field 'cornerSpeed' must be 1 to 40, not 60"},
      {with([](Car& c) { c.extra = R"({"type": "VehicleAI", "stuckTime": 0})"; }), "object 'Car', component 'VehicleAI'",
       "field 'stuckTime' must be 0.5 to 10, not 0"},
      {with([](Car& c) { c.extra = R"({"type": "PlayerVehicle", "minImpactSpeed": -2})"; }),
       "object 'Car', component 'PlayerVehicle'", "field 'minImpactSpeed' must be 0 to 100, not -2"},
  };
  for (const Case& c : cases) {
    const std::string got = refusal(c.car);
    // Searches for file, place and reason as one joined string, so they must appear together and
    // in that order, though other text may surround them. A scene that loads gives "(loaded)" and
    // fails here.
    EXPECT_NE(got.find(std::string("garage.json: ") + c.where + ": " + c.reason), std::string::npos)
        << c.reason << "\ngot: " << got;
  }
}

// Written out by hand because Car::scene() puts a Vehicle on its object every time.
TEST(VehicleRefusal, AutomaticDrivingNeedsAVehicle) {
  mdtest::TestWorld tw;
  md::World& world = tw.make();
  mdtest::SceneDir dir;
  const std::string got = dir.open(world, R"({"objects": [{"name": "Ghost", "components": [{"type": "VehicleAI"}]}]})");
  EXPECT_NE(got.find("object 'Ghost', component 'VehicleAI': needs a Vehicle on its own object"), std::string::npos)
      << got;
}

}  // namespace
