// The scenes that are not driven: the showroom's stage in car selection (a round podium
// under the display vehicles, a curved back wall, lamps on stands) and the 3D backdrop of
// the main menu and the level selection (a corner of the town: a road, a pick-up loaded
// with watermelons, houses and trees).
#include <cmath>

#include "tools/worldgen/roads.h"
#include "tools/worldgen/world.h"

namespace worldgen {

namespace {

// The showroom camera looks at the podium from the front right (scenes/car_selection.json,
// ShowroomCamera at (5.6, 2.9, 7.4)): the back wall and the lamps stand round the far side.
constexpr double kAwayFromCamera = 217;  // heading from the podium away from the camera

json showroomStage() {
  json stage = object("ShowroomStage");
  child(stage, shownBox("Floor", {0, -0.06, 0}, {}, {40, 0.1, 40}, "StageFloor"));
  // Its top stands 5 mm above the floor's: coplanar faces flicker in stripes.
  json ring = object("PodiumRing", {0, -0.105, 0});
  add(ring, looks("cylinder", {9.6, 0.2, 9.6}, "Lamp"));
  child(stage, std::move(ring));
  json podium = object("Podium", {0, -0.1, 0});
  add(podium, looks("cylinder", {9, 0.2, 9}, "Concrete"));
  child(stage, std::move(podium));
  // The back wall: panels on an arc behind the podium.
  for (int i = 0; i < 9; ++i) {
    const double h = kAwayFromCamera - 80 + i * 20;
    const V at = along(h) * 14 + V{0, 4, 0};
    child(stage, shownBox("Wall" + std::to_string(i + 1), at, {0, h, 0}, {5.2, 8, 0.3}, "StageWall"));
  }
  // Lamps on stands round the far half, aimed at the podium.
  for (int i = 0; i < 4; ++i) {
    const double h = kAwayFromCamera - 105 + i * 70;
    json lamp = object("Lamp" + std::to_string(i + 1), along(h) * 8, {0, h + 180, 0});
    child(lamp, shownBox("Stand", {0, 1.6, 0}, {}, {0.12, 3.2, 0.12}, "Rail"));
    child(lamp, shownBox("Head", {0, 3.3, 0.1}, {30, 0, 0}, {0.6, 0.4, 0.5}, "StageWall"));
    child(lamp, shownBox("Light", {0, 3.2, 0.36}, {30, 0, 0}, {0.45, 0.3, 0.05}, "Lamp"));
    child(stage, std::move(lamp));
  }
  for (int i = 0; i < 5; ++i)
    child(stage, shownBox("Strip" + std::to_string(i + 1), along(kAwayFromCamera) * 10 + rightOf(kAwayFromCamera) * (i * 4.0 - 8) +
                                                                V{0, 8.2, 0},
                          {0, kAwayFromCamera, 0}, {3, 0.1, 0.4}, "Lamp"));
  return stage;
}

json house(const std::string& name, V at, double yaw, V size, const std::string& wall) {
  json h = object(name, at, {0, yaw, 0});
  child(h, shownBox("Walls", {0, size.y / 2, 0}, {}, size, wall));
  child(h, shownBox("Roof", {0, size.y + 0.2, 0}, {}, {size.x + 0.6, 0.4, size.z + 0.6}, "Roof"));
  child(h, shownBox("Windows", {0, size.y * 0.6, -(size.z / 2 + 0.05)}, {}, {size.x - 2, 1.2, 0.1}, "Glass"));
  return h;
}

json menuBackdrop() {
  json b = object("MenuBackdrop");
  // Its own view and light: the menus have neither otherwise. The camera stands on the
  // road's verge looking past the parked pick-up to the houses.
  json camera = object("BackdropCamera", {9, 3.2, -12}, {8, -28, 0});
  add(camera, {{"type", "Camera"}, {"fieldOfView", 50}, {"nearClip", 0.3}, {"farClip", 400}});
  child(b, std::move(camera));
  json sun = object("BackdropSun", {}, {40, 30, 0});
  add(sun, {{"type", "DirectionalLight"}});
  add(sun, {{"type", "Sky"}, {"fogStart", 80}, {"fogEnd", 300}});
  child(b, std::move(sun));
  child(b, shownBox("Grass", {0, -0.5, 20}, {}, {160, 1, 120}, "Grass"));
  StripStyle road{8, 0.02, "Asphalt", false, kGroundLayer, 0.02};
  child(b, strip("Road", filleted({{-70, 0, 6}, {-10, 0, 6}, {20, 0, 20}, {70, 0, 20}}, 25), road));
  // A pick-up with its load of watermelons, parked at the roadside.
  json pickup = object("Pickup", {-6, 0, 1}, {0, 75, 0});
  child(pickup, shownBox("Chassis", {0, 0.75, 0}, {}, {1.8, 0.6, 4.6}, "BarrelRed"));
  child(pickup, shownBox("Cab", {0, 1.4, 1.1}, {}, {1.8, 0.8, 2}, "BarrelRed"));
  child(pickup, shownBox("Windscreen", {0, 1.5, 2.11}, {}, {1.6, 0.6, 0.05}, "Glass"));
  for (int w = 0; w < 4; ++w) {
    json tyre = object("Tyre" + std::to_string(w + 1), {w % 2 ? 0.85 : -0.85, 0.36, w < 2 ? 1.45 : -1.4}, {0, 0, 90});
    add(tyre, looks("cylinder", {0.72, 0.25, 0.72}, "StageFloor"));
    child(pickup, std::move(tyre));
  }
  for (int m = 0; m < 6; ++m) {
    json melon = object("Melon" + std::to_string(m + 1), {(m % 2) * 0.7 - 0.35, 1.35, -0.6 - (m / 2) * 0.6});
    add(melon, looks("sphere", {0.6, 0.45, 0.45}, "Melon"));
    child(pickup, std::move(melon));
  }
  child(b, std::move(pickup));
  const char* walls[] = {"WallCream", "WallBrick", "WallBlue", "WallOchre"};
  for (int i = 0; i < 4; ++i)
    child(b, house("House" + std::to_string(i + 1), {-40.0 + i * 22, 0, 40.0 + (i % 2) * 6}, 0,
                   {14, 7.0 + (i % 3) * 3, 10}, walls[i]));
  for (int i = 0; i < 6; ++i) {
    json t = object("Tree" + std::to_string(i + 1), {-50.0 + i * 18, 0, 28.0 - (i % 2) * 4});
    json trunk = object("Trunk", {0, 2, 0});
    add(trunk, looks("cylinder", {0.5, 4, 0.5}, "Bark"));
    child(t, std::move(trunk));
    json crown = object("Crown", {0, 5, 0});
    add(crown, looks("sphere", {4, 3.6, 4}, "Leaves"));
    child(t, std::move(crown));
    child(b, std::move(t));
  }
  return b;
}

}  // namespace

json stagesFile() { return {{"include", {"materials.json"}}, {"templates", {showroomStage(), menuBackdrop()}}}; }

}  // namespace worldgen
