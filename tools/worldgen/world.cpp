/*
 * Builds the generated world in memory as file names paired with JSON, and holds the palette,
 * route and coin pieces used to describe it. generateWorld calls one builder for each output and
 * writes nothing to disk itself. The table in worldPaints is the sole source of materials.json,
 * while shapes pick a paint by name, as coinFace does with CoinGold, so renaming an entry means
 * changing its users too.
 */
#include "tools/worldgen/world.h"

namespace worldgen {

std::vector<OutputFile> generateWorld() {
  std::vector<OutputFile> files{{"materials.json", materialsFile()},
                                {"town.json", townFile()},
                                {"chase.json", chaseFile()}};
  // The same number picks the file name and the content, giving level1.json to level5.json.
  for (int level = 1; level <= 5; ++level) files.push_back({"level" + std::to_string(level) + ".json", levelFile(level)});
  files.push_back({"stages.json", stagesFile()});
  files.push_back({"vehicle_looks.json", vehiclesFile()});
  return files;
}

// The shared colours of scenes/materials.json (asphalt, grass, concrete, glass, bark,
// leaves, headlights) are the scenes' own and are not declared again here; a scene that
// includes a generated file includes that file too.
const std::vector<Paint>& worldPaints() {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference. Channels run from 0 to 1.
  static const std::vector<Paint> paints = {
      {"Junction", 0.2, 0.2, 0.22}, {"Kerb", 0.72, 0.72, 0.7}, {"Pavement", 0.55, 0.54, 0.52},
      {"Dirt", 0.55, 0.42, 0.28}, {"WallCream", 0.86, 0.8, 0.66}, {"WallBrick", 0.62, 0.3, 0.22},
      {"WallGrey", 0.5, 0.52, 0.55}, {"WallBlue", 0.42, 0.55, 0.68}, {"WallOchre", 0.78, 0.6, 0.3},
      {"WallWhite", 0.9, 0.9, 0.88}, {"Roof", 0.32, 0.2, 0.18}, {"Cone", 0.95, 0.45, 0.08},
      {"BarrelRed", 0.7, 0.12, 0.1}, {"Crate", 0.66, 0.5, 0.3}, {"Hay", 0.85, 0.74, 0.38},
      {"CoinGold", 1.0, 0.8, 0.15}, {"LoadGreen", 0.2, 0.8, 0.3}, {"DeliverYellow", 1.0, 0.85, 0.1},
      {"Rail", 0.85, 0.85, 0.85}, {"RailRed", 0.8, 0.15, 0.12}, {"RampPaint", 0.9, 0.62, 0.12},
      // The levels' own looks (levels.cpp): desert, forest, ice and lava after the first's meadow.
      {"TrackSand", 0.72, 0.58, 0.38}, {"Sandstone", 0.82, 0.7, 0.5}, {"RailOrange", 0.95, 0.55, 0.1},
      {"SeaTeal", 0.1, 0.55, 0.55}, {"TrackSlate", 0.3, 0.33, 0.4}, {"Moss", 0.3, 0.45, 0.25},
      {"RailGreen", 0.2, 0.7, 0.3}, {"SeaForest", 0.12, 0.3, 0.18}, {"TrackIce", 0.58, 0.68, 0.8},
      {"Snow", 0.93, 0.95, 0.98}, {"RailBlue", 0.2, 0.4, 0.9}, {"SeaIce", 0.22, 0.45, 0.72},
      {"TrackBasalt", 0.2, 0.17, 0.17}, {"Obsidian", 0.12, 0.1, 0.12}, {"RailGold", 1.0, 0.8, 0.2},
      {"Lava", 0.95, 0.35, 0.05},
      {"Melon", 0.15, 0.45, 0.15}, {"Awning", 0.8, 0.2, 0.2}, {"Checkpoint", 0.2, 0.6, 1.0},
      {"FinishLine", 0.95, 0.95, 0.95}, {"Stone", 0.5, 0.48, 0.45}, {"Highway", 0.22, 0.22, 0.24},
      {"Lane", 0.95, 0.95, 0.9}, {"Radar", 0.9, 0.9, 0.2}, {"StageFloor", 0.12, 0.12, 0.14},
      {"StageWall", 0.2, 0.22, 0.28}, {"Lamp", 1.0, 0.95, 0.8}, {"Water", 0.2, 0.4, 0.7},
      {"Trim", 0.06, 0.06, 0.07}, {"Chrome", 0.78, 0.8, 0.82}, {"TailLight", 0.85, 0.05, 0.05},
      {"Stripe", 0.95, 0.95, 0.95}, {"PoliceBlue", 0.1, 0.3, 1.0}, {"PoliceRed", 1.0, 0.1, 0.1},
      {"PoliceNavy", 0.1, 0.15, 0.45}, {"TyreRubber", 0.08, 0.08, 0.08}};
  return paints;
}

json materialsFile() {
  json list = json::array();
  // Table order is kept. A Paint has three channels, so the fourth component is a constant 1: Kerb
  // passes 0.72, 0.72 and 0.7 through num, then adds 1.
  for (const Paint& p : worldPaints())
    list.push_back({{"name", p.name}, {"color", json::array({num(p.r), num(p.g), num(p.b), 1})}});
  // The inner braces form a key and value pair, making this an object; a single pair of braces
  // would give a two-element array.
  return {{"materials", list}};
}

json route(const std::string& name, const std::vector<V>& points) {
  json r = object(name);
  // Names count from 1 although the index starts at 0: a route "Loop" with two points gets
  // LoopPoint1 and LoopPoint2. An empty list leaves the object without points.
  for (std::size_t i = 0; i < points.size(); ++i) child(r, object(name + "Point" + std::to_string(i + 1), points[i]));
  return r;
}

// The 90 tips the cylinder, 0.16 thick and 1.2 across, onto its edge, and heading then sets which
// way its flat sides face.
json coinFace(double heading) {
  json face = object("Face", {}, {90, heading, 0});
  add(face, looks("cylinder", {1.2, 0.16, 1.2}, "CoinGold"));
  return face;
}

}  // namespace worldgen
