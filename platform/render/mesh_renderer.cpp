#include "platform/render/mesh_renderer.h"

#include <array>
#include <string_view>

namespace md {

namespace {
constexpr std::array<std::string_view, 5> kShapes{"box", "sphere", "cylinder", "capsule", "plane"};
}  // namespace

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.about("What an object is drawn as: a primitive shape of a size, with a shared material.");
  t.field("shape", &MeshRenderer::shape).doc("box, sphere, cylinder, capsule or plane");
  t.field("size", &MeshRenderer::size).doc("extent along each local axis, each above 0");
  t.field("material", &MeshRenderer::material).doc("what it is drawn with; none draws plain white");
  t.validate([](const MeshRenderer& m) -> std::string {
    if (!knownShape(m.shape))
      return "field 'shape': unknown shape '" + m.shape + "' (expected box, sphere, cylinder, capsule or plane)";
    if (!(m.size.x > 0 && m.size.y > 0 && m.size.z > 0)) return "field 'size' must be above 0 along every axis";
    return {};
  });
}

bool MeshRenderer::knownShape(const std::string& shape) {
  for (std::string_view s : kShapes)
    if (s == shape) return true;
  return false;
}

}  // namespace md
