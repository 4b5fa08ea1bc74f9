// The generated world: every file the generator writes under scenes/world/, each a scene
// data file of templates (and materials) that the scenes include and instance.
#pragma once

#include <string>
#include <vector>

#include "tools/worldgen/build.h"

namespace worldgen {

struct OutputFile {
  std::string name;  ///< file name under scenes/world/
  json content;
};

/// Every file, in a fixed order.
std::vector<OutputFile> generateWorld();

// The parts, one per file (world/*.cpp).
json materialsFile();
json townFile();
json chaseFile();
json levelFile(int level);
json stagesFile();
json vehiclesFile();

/// The colours of the generated world (world/materials.json).
const std::vector<Paint>& worldPaints();

/// A waypoint route for the automatic driver: an object whose children, in order, are
/// the points to drive through.
json route(const std::string& name, const std::vector<V>& points);

/// A pickup or stored coin's looks: a gold disc standing across the road.
json coinFace(double heading);

}  // namespace worldgen
