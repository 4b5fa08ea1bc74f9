/*
 * Declares MeshRenderer's fields, with their documentation, to a TypeBuilder and adds the check on
 * their values. The check returns a message naming the first field that fails, or an empty string
 * when all pass.
 */
#include "platform/render/mesh_renderer.h"

#include <array>
#include <cmath>
#include <string_view>

namespace md {

namespace {
// primitiveMesh throws on a name it does not know, so a shape added here needs a builder there,
// and the texts below that list the names need it too.
constexpr std::array<std::string_view, 5> kShapes{"box", "sphere", "cylinder", "capsule", "plane"};
}  // namespace

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.about("Draws its object as a primitive shape or a model, in a shared material's colour.");
  t.field("shape", &MeshRenderer::shape)
      .doc("box, sphere, cylinder, capsule or plane (unit size, centred; cylinder and capsule stand along y, "
           "the plane faces up)");
  t.field("size", &MeshRenderer::size).doc("extent along each local axis, metres, each above 0");
  t.field("material", &MeshRenderer::material).doc("what it is drawn with; none draws plain white");
  t.field("model", &MeshRenderer::model)
      .doc("an OBJ file under the data folder's models/ drawn instead of the shape, scaled by size; empty: the shape");
  t.field("center", &MeshRenderer::center).doc("offset of the drawn shape from the object, in its own axes, metres");
  t.field("castShadows", &MeshRenderer::castShadows).doc("throws a shadow from the sunlight");
  t.validate([](const MeshRenderer& m) -> std::string {
    if (!knownShape(m.shape))
      return "field 'shape': unknown shape '" + m.shape + "' (expected box, sphere, cylinder, capsule or plane)";
    // Written as a negated comparison so that NaN, which is never above 0, fails as well. Infinity
    // passes that part and is caught by the sum.
    if (!(m.size.x > 0 && m.size.y > 0 && m.size.z > 0) || !std::isfinite(m.size.x + m.size.y + m.size.z))
      return "field 'size' must be above 0 along every axis";
    // An empty model is valid and means the shape is drawn.
    if (!m.model.empty() && !isModelName(m.model))
      return "field 'model': '" + m.model + "' is not an OBJ file name under models/ (letters, digits, '_', '-', '.obj')";
    return {};
  });
}

bool MeshRenderer::knownShape(const std::string& shape) {
  for (std::string_view s : kShapes)
    if (s == shape) return true;
  return false;
}

bool MeshRenderer::isModelName(const std::string& name) { return isAssetFileName(name, ".obj"); }

}  // namespace md
