// The machine driver's command: `drive OBJECT ROUTE [CRUISE [CORNER]]` hands a vehicle to
// its automatic driver along a stored route, and refuses what cannot be driven.
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace {

using mdtest::RunnerTest;

// Runs `drive` on the shipped scenes instead of the fixture's, and checks both the fields it
// leaves on the vehicle and how the vehicle then moves. Each script first makes the vehicle
// choice, opens build index 5 and runs 2 frames before it names tag:Player. These options carry
// the scenes folder into runText.
app::RunOptions shippedScenes() {
  app::RunOptions o;
  o.scenesDir = MD_TEST_DIR "/../scenes";
  return o;
}

// Six field checks cover what the command sets at once. The other three watch the vehicle under
// way: close to the tenth point, then between 40 and 55 for the 50 asked for, and still so after a
// second with S held.
TEST_F(RunnerTest, DriveHandsTheVehicleToItsAutomaticDriverAlongTheRoute) {
  const auto r = runText(R"(call SelectCarFinal SelectCarFinal.SelectVehicle1Final
open 5
frames 2
drive tag:Player Level1Route 50 20
expect field tag:Player VehicleInput.enabled no
expect field tag:Player VehicleAI.enabled yes
expect field tag:Player VehicleAI.path Level1Route
expect field tag:Player VehicleAI.loop no
expect field tag:Player VehicleAI.cruiseSpeed 50
expect field tag:Player VehicleAI.cornerSpeed 20
# The route's tenth point lies 100 m up the track.
seconds 15 until near tag:Player Level1RoutePoint10 6
expect near tag:Player Level1RoutePoint10 6
expect speed tag:Player 40 55
# A key held by the player does nothing now.
key S down
seconds 1
expect speed tag:Player 40 55
)",
                         shippedScenes());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "9 passed, 0 failed\n");
}

TEST_F(RunnerTest, DriveRefusesWhatCannotBeDrivenNamingIt) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"drive HudCanvas Level1Route", "'HudCanvas' carries no Vehicle"},
      {"drive tag:Player LevelFinishedText", "'LevelFinished/LevelFinishedText' has no waypoints (children)"},
      {"drive tag:Player Level1Route 400", "VehicleAI: field 'cruiseSpeed' must be 1 to 300, not 400"},
      {"drive tag:Player Level1Route 60 80", "VehicleAI: field 'cornerSpeed' must be 1 to 60, not 80"},
      {"drive tag:Player", "usage: drive OBJECT ROUTE [CRUISE_KMH [CORNER_KMH]]"},
  };
  for (const Case& c : cases) {
    const auto r = runText(std::string("call SelectCarFinal SelectCarFinal.SelectVehicle1Final\nopen 5\nframes 2\n") +
                               c.line + "\n",
                           shippedScenes());
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_NE(r.err.find(":4: " + std::string(c.reason)), std::string::npos) << c.line << "\n" << r.err;
  }
}

}  // namespace
