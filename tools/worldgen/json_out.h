// Writes generated scene data the way the hand-written scene files look: objects one key per
// line, short values and points on one line, long lists of points wrapped.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace worldgen {

using json = nlohmann::ordered_json;

/// A length or angle rounded to a thousandth, as an integer when it is whole, so the output
/// reads cleanly and does not change with the last bits of a sine.
json num(double v);

/// The text of a scene data file: `j` laid out for reading, ending with a newline.
std::string layout(const json& j);

}  // namespace worldgen
