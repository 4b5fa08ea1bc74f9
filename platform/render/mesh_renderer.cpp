#include "platform/render/mesh_renderer.h"

#include <array>
#include <string_view>

namespace md {

namespace {
constexpr std::array<std::string_view, 5> kShapes{"box", "sphere", "cylinder", "capsule", "plane"};
}  // namespace

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape);
  t.field("size", &MeshRenderer::size);
  t.field("material", &MeshRenderer::material);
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
