// The looks of the eight vehicles and the police car: each drivable template in
// scenes/vehicles.json keeps its collider, wheels and bed, and draws its lower body as the
// painted `Body` box; `VehicleNLook` (a child of that Body) adds what makes the vehicle
// itself: cab or cabin, glass, lights, bumpers, grille, and its own kind's parts (the
// pick-ups' bed walls, the 4x4's roll bar and light bar, the coupe's wing, the SUV's roof
// rack and spare wheel, the muscle car's scoop and stripes, the van's tall box, the truck's
// stacks, the police car's light bar). Painted parts use the vehicle's paint material, so
// the paint shop recolours the whole body. `VehicleNWheels` are standing tyres for the
// showroom's display vehicles (a driven vehicle's tyres turn and steer with its wheels).
//
// The sizes follow the templates in scenes/vehicles.json: the Body box, the wheels'
// places and radii, the beds.
#include "tools/worldgen/world.h"

namespace worldgen {

namespace {

struct Shape {
  std::string look;   // template name stem: "Vehicle3", "PoliceCar"
  std::string paint;  // the paint material
  double width, length;
  double bodyBottom, bodyTop;  // the painted lower body (the Body box)
  double wheelRadius;
  std::vector<V> wheels;  // x, z of each wheel
};

// The Body box of a shape, centred where the Body object stands.
V bodyCentre(const Shape& s) { return {0, (s.bodyBottom + s.bodyTop) / 2, 0}; }

class LookBuilder {
 public:
  LookBuilder(const Shape& s) : shape_(s), look_(object(s.look + "Look")) {}
  /// A box given in the vehicle's own axes (origin on the ground, +z forward).
  void box(const std::string& name, V at, V size, const std::string& material, V e = {}) {
    child(look_, shownBox(name, at - bodyCentre(shape_), e, size, material));
  }
  void shape(const std::string& name, const std::string& kind, V at, V size, const std::string& material, V e = {}) {
    json o = object(name, at - bodyCentre(shape_), e);
    add(o, looks(kind, size, material));
    child(look_, std::move(o));
  }
  const std::string& paint() const { return shape_.paint; }
  json done() { return std::move(look_); }

 private:
  const Shape& shape_;
  json look_;
};

// What every vehicle has: lights, bumpers, a grille, mirrors.
void common(LookBuilder& b, const Shape& s, double lightY, double mirrorY, double mirrorZ) {
  const double front = s.length / 2, half = s.width / 2;
  b.box("Grille", {0, lightY - 0.05, front + 0.01}, {s.width * 0.55, 0.22, 0.04}, "Trim");
  for (int side : {-1, 1}) {
    const std::string lr = side < 0 ? "L" : "R";
    b.box("Headlight" + lr, {side * (half - 0.3), lightY, front + 0.02}, {0.34, 0.14, 0.04}, "Headlight");
    b.box("TailLight" + lr, {side * (half - 0.15), lightY, -front - 0.02}, {0.16, 0.24, 0.04}, "TailLight");
    b.box("Mirror" + lr, {side * (half + 0.1), mirrorY, mirrorZ}, {0.18, 0.12, 0.1}, "Trim");
  }
  b.box("FrontBumper", {0, s.bodyBottom + 0.08, front + 0.06}, {s.width + 0.04, 0.16, 0.14}, "Chrome");
  b.box("RearBumper", {0, s.bodyBottom + 0.08, -front - 0.06}, {s.width + 0.04, 0.16, 0.14}, "Chrome");
}

// A cab or cabin: painted shell from z0 to z1, glass all round, a painted roof.
void cabin(LookBuilder& b, const Shape& s, double z0, double z1, double height, double inset = 0.05) {
  const double w = s.width - 2 * inset, y0 = s.bodyTop;
  b.box("Cabin", {0, y0 + height * 0.5, (z0 + z1) / 2}, {w - 0.04, height, z1 - z0 - 0.04}, b.paint());
  b.box("Windscreen", {0, y0 + height * 0.55, z1 - 0.01}, {w - 0.2, height * 0.6, 0.04}, "Glass");
  b.box("RearWindow", {0, y0 + height * 0.55, z0 + 0.01}, {w - 0.3, height * 0.5, 0.04}, "Glass");
  for (int side : {-1, 1})
    b.box(std::string("SideWindows") + (side < 0 ? "L" : "R"), {side * (w / 2 - 0.01), y0 + height * 0.55, (z0 + z1) / 2},
          {0.04, height * 0.5, z1 - z0 - 0.35}, "Glass");
  b.box("Roof", {0, y0 + height + 0.03, (z0 + z1) / 2}, {w, 0.06, z1 - z0}, b.paint());
}

// A pick-up's bed walls, seen where the bed's solid walls are (`bedY` the bed floor).
void bedWalls(LookBuilder& b, double wallX, double bedY, double bedZ, double bedLen, double width) {
  for (int side : {-1, 1})
    b.box(std::string("BedWall") + (side < 0 ? "L" : "R"), {side * wallX, bedY + 0.4, bedZ}, {0.08, 0.5, bedLen}, b.paint());
  b.box("BedFront", {0, bedY + 0.4, bedZ + bedLen / 2 - 0.04}, {width, 0.5, 0.08}, b.paint());
  b.box("BedFloor", {0, bedY + 0.01, bedZ}, {width - 0.2, 0.02, bedLen - 0.1}, "Trim");
}

json vehicleLook(int n, const Shape& s) {
  LookBuilder b(s);
  const double front = s.length / 2;
  switch (n) {
    case 1:  // light pick-up: short cab, long bed, chrome
      cabin(b, s, 0, 1.55, 0.7);
      bedWalls(b, 0.86, 0.885, -1.15, 2.3, 1.8);
      common(b, s, 0.72, 1.25, 1.4);
      break;
    case 2:  // hatchback: glass cabin over most of it, a roof spoiler
      cabin(b, s, -1.75, 0.75, 0.5, 0.08);
      b.box("Spoiler", {0, s.bodyTop + 0.55, -1.8}, {1.4, 0.05, 0.25}, b.paint());
      common(b, s, 0.75, 1.1, 0.65);
      break;
    case 3:  // 4x4 pick-up: tall cab, roll bar, roof lights, bull bar, snorkel
      cabin(b, s, 0, 1.7, 0.78);
      bedWalls(b, 0.935, 1.019, -1.275, 2.55, 1.95);
      for (int side : {-1, 1}) b.box(std::string("RollBarPost") + (side < 0 ? "L" : "R"), {side * 0.85, 1.85, -0.35}, {0.08, 0.6, 0.08}, "Trim");
      b.box("RollBar", {0, 2.15, -0.35}, {1.78, 0.08, 0.08}, "Trim");
      b.box("LightBar", {0, s.bodyTop + 0.86, 1.35}, {1.4, 0.1, 0.16}, "Trim");
      for (int i = 0; i < 4; ++i) b.box("RoofLamp" + std::to_string(i + 1), {-0.51 + i * 0.34, s.bodyTop + 0.86, 1.44}, {0.22, 0.12, 0.04}, "Headlight");
      b.box("BullBar", {0, 0.9, front + 0.16}, {1.5, 0.5, 0.06}, "Trim");
      b.box("Snorkel", {0.98, 1.55, 1.5}, {0.1, 1.1, 0.1}, "Trim");
      common(b, s, 0.85, 1.45, 1.55);
      break;
    case 4:  // sports coupe: low canopy set back, a wing, side intakes
      cabin(b, s, -1.0, 0.6, 0.4, 0.15);
      for (int side : {-1, 1}) {
        b.box(std::string("WingPost") + (side < 0 ? "L" : "R"), {side * 0.6, s.bodyTop + 0.12, -2.0}, {0.06, 0.24, 0.12}, "Trim");
        b.box(std::string("Intake") + (side < 0 ? "L" : "R"), {side * (s.width / 2 + 0.005), 0.55, -0.6}, {0.02, 0.18, 0.6}, "Trim");
      }
      b.box("Wing", {0, s.bodyTop + 0.26, -2.0}, {1.8, 0.05, 0.35}, "Trim");
      b.box("Splitter", {0, s.bodyBottom + 0.02, front + 0.12}, {1.8, 0.04, 0.2}, "Trim");
      common(b, s, 0.55, 0.95, 0.5);
      break;
    case 5:  // SUV: tall cabin, roof rack, spare wheel on the tailgate
      cabin(b, s, -2.2, 0.9, 0.62, 0.06);
      for (int side : {-1, 1}) b.box(std::string("RoofRail") + (side < 0 ? "L" : "R"), {side * 0.8, s.bodyTop + 0.72, -0.65}, {0.06, 0.06, 2.8}, "Chrome");
      b.shape("SpareWheel", "cylinder", {0, 1.15, -front - 0.15}, {0.7, 0.22, 0.7}, "TyreRubber", {90, 0, 0});
      common(b, s, 0.95, 1.5, 0.8);
      break;
    case 6:  // muscle car: fastback canopy, hood scoop, twin stripes, ducktail
      cabin(b, s, -1.2, 0.5, 0.45, 0.1);
      b.box("HoodScoop", {0, s.bodyTop + 0.08, 1.3}, {0.6, 0.16, 0.8}, "Trim");
      for (int side : {-1, 1}) b.box(std::string("Stripe") + (side < 0 ? "L" : "R"), {side * 0.2, s.bodyTop + 0.005, 0}, {0.18, 0.01, s.length - 0.05}, "Stripe");
      b.box("Ducktail", {0, s.bodyTop + 0.06, -front + 0.2}, {1.7, 0.12, 0.3}, b.paint());
      common(b, s, 0.6, 1.05, 0.4);
      break;
    case 7:  // van: a tall box behind a short nose, side windows up front, a roof vent
      b.box("Box", {0, s.bodyTop + 0.6, -0.5}, {s.width, 1.2, s.length - 1.0}, b.paint());
      // The box's front face stands 1 m behind the nose: the windscreen is set in it.
      b.box("Windscreen", {0, s.bodyTop + 0.6, s.length / 2 - 0.98}, {1.8, 0.7, 0.04}, "Glass");
      for (int side : {-1, 1}) {
        b.box(std::string("CabWindow") + (side < 0 ? "L" : "R"), {side * 1.005, s.bodyTop + 0.6, 1.1}, {0.02, 0.55, 0.9}, "Glass");
        b.box(std::string("DoorLine") + (side < 0 ? "L" : "R"), {side * 1.005, s.bodyTop + 0.1, -0.2}, {0.02, 1.6, 0.04}, "Trim");
      }
      b.box("RoofVent", {0, s.bodyTop + 1.25, -0.6}, {0.6, 0.1, 0.6}, "Trim");
      common(b, s, 0.85, 1.9, 1.9);
      break;
    case 8:  // six-wheel truck: a big cab, chrome grille, twin stacks, a long bed
      cabin(b, s, 0.15, 4.0, 1.375, 0.02);
      bedWalls(b, 1.21, 1.625, -2.0, 4.0, 2.5);
      for (int side : {-1, 1}) {
        b.shape(std::string("Stack") + (side < 0 ? "L" : "R"), "cylinder", {side * 1.1, 3.0, 0.05}, {0.16, 1.8, 0.16}, "Chrome");
        b.box(std::string("MudFlap") + (side < 0 ? "L" : "R"), {side * 1.07, 0.45, -3.75}, {0.5, 0.5, 0.03}, "Trim");
      }
      for (int i = 0; i < 5; ++i) b.box("CabLamp" + std::to_string(i + 1), {-0.6 + i * 0.3, s.bodyTop + 1.44, 3.9}, {0.14, 0.08, 0.06}, "Headlight");
      b.box("BigGrille", {0, 1.1, front + 0.02}, {1.6, 0.8, 0.04}, "Chrome");
      common(b, s, 0.95, 2.3, 3.7);
      break;
    default:  // the police car: a saloon in the police paint, white doors, a light bar
      cabin(b, s, -1.3, 0.8, 0.5, 0.08);
      for (int side : {-1, 1}) b.box(std::string("Door") + (side < 0 ? "L" : "R"), {side * (s.width / 2 + 0.005), (s.bodyBottom + s.bodyTop) / 2 + 0.05, -0.2}, {0.02, 0.45, 1.9}, "Stripe");
      b.box("LightBarBase", {0, s.bodyTop + 0.59, -0.2}, {1.2, 0.06, 0.3}, "Trim");
      b.box("LightBlue", {-0.3, s.bodyTop + 0.66, -0.2}, {0.55, 0.1, 0.26}, "PoliceBlue");
      b.box("LightRed", {0.3, s.bodyTop + 0.66, -0.2}, {0.55, 0.1, 0.26}, "PoliceRed");
      common(b, s, 0.7, 1.15, 0.75);
      break;
  }
  return b.done();
}

// A tyre's width, and how far its middle stands outside its wheel's place (which the
// physics holds, 0.18 m inside the body's side on every vehicle): the outer face 0.12 m
// outside the body, so a box body does not swallow its wheels.
constexpr double kTyreWidth = 0.3, kTyreOut = 0.15;

json standingWheels(const Shape& s) {
  json w = object(s.look + "Wheels");
  int i = 0;
  for (V p : s.wheels) {
    // As the driven tyres stand (scenes/vehicles.json): out of the body's side, so they show.
    const double out = p.x < 0 ? -kTyreOut : kTyreOut;
    json tyre = object("Tyre" + std::to_string(++i), {p.x + out, s.wheelRadius, p.z}, {0, 0, 90});
    add(tyre, looks("cylinder", {2 * s.wheelRadius, kTyreWidth, 2 * s.wheelRadius}, "TyreRubber"));
    child(w, std::move(tyre));
  }
  return w;
}

std::vector<V> four(double x, double zf, double zr) { return {{-x, 0, zf}, {x, 0, zf}, {-x, 0, zr}, {x, 0, zr}}; }

}  // namespace

json vehiclesFile() {
  const std::vector<Shape> shapes = {
      {"Vehicle1", "veh1mat", 1.8, 4.6, 0.3, 0.886, 0.36, four(0.72, 1.45, -1.4)},
      {"Vehicle2", "veh2mat", 1.75, 4.0, 0.28, 0.95, 0.33, four(0.695, 1.15, -1.1)},
      {"Vehicle3", "veh3mat", 1.95, 5.1, 0.38, 1.02, 0.42, four(0.795, 1.7, -1.65)},
      {"Vehicle4", "veh4mat", 1.95, 4.5, 0.22, 0.77, 0.34, four(0.795, 1.4, -1.35)},
      {"Vehicle5", "veh5mat", 2.0, 4.8, 0.35, 1.13, 0.4, four(0.82, 1.55, -1.5)},
      {"Vehicle6", "veh6mat", 1.9, 4.8, 0.24, 0.84, 0.36, four(0.77, 1.55, -1.5)},
      {"Vehicle7", "veh7mat", 2.0, 5.3, 0.32, 1.0, 0.38, four(0.82, 1.8, -1.75)},
      {"Vehicle8", "veh8mat", 2.5, 8.0, 0.5, 1.625, 0.5,
       {{-1.07, 0, 2.85}, {1.07, 0, 2.85}, {-1.07, 0, -1.7}, {1.07, 0, -1.7}, {-1.07, 0, -3.1}, {1.07, 0, -3.1}}},
      {"PoliceCar", "PoliceNavy", 1.9, 4.8, 0.26, 0.9, 0.35, four(0.77, 1.55, -1.5)},
  };
  json templates = json::array();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    templates.push_back(vehicleLook(static_cast<int>(i) + 1, shapes[i]));
    templates.push_back(standingWheels(shapes[i]));
  }
  // The paints (veh1mat ... veh8mat) are the garage's own, from scenes/paints.json beside vehicles.json.
  return {{"include", {"materials.json"}}, {"templates", templates}};
}

}  // namespace worldgen
