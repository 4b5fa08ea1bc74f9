#include "platform/render/mesh_data.h"

#include "platform/core/input_file.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <sstream>
#include <new>
#include <stdexcept>
#include <tiny_obj_loader.h>

namespace md {

namespace {


// Corners are given in order around the quad; both triangles share the diagonal from a to c and
// keep that winding.
void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

MeshData box() {
  MeshData m;
  const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes across the face, ordered so the quad winds outwards.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // This choice makes u x v equal n: for n = (1,0,0) and u = (0,1,0), v is (0,0,1). Walking the
    // corners along u and then v therefore winds outwards.
    const Vec3 v = glm::cross(n, u);
    const Vec3 c = n * 0.5f;
    const uint32_t a = addVertex(m, c - u * 0.5f - v * 0.5f, n);
    const uint32_t b = addVertex(m, c + u * 0.5f - v * 0.5f, n);
    const uint32_t d = addVertex(m, c + u * 0.5f + v * 0.5f, n);
    const uint32_t e = addVertex(m, c - u * 0.5f + v * 0.5f, n);
    addQuad(m, a, b, d, e);
  }
  return m;
}

// A surface of revolution about y from a profile of (radius, height, normal) points
// running from the bottom up.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (outward, up)
};

void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(a), sz = std::sin(a);
      addVertex(m, {p.radius * cx, p.y, p.radius * sz}, glm::normalize(Vec3(p.normal.x * cx, p.normal.y, p.normal.x * sz)));
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < profile.size(); ++r)
    for (uint32_t s = 0; s + 1 < row; ++s) {
      const uint32_t a = base + r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      addQuad(m, a, d, c, b);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(MeshData& m, float y, float facing, int segments) {
  const Vec3 n{0, facing, 0};
  const uint32_t center = addVertex(m, {0, y, 0}, n);
  for (int s = 0; s <= segments; ++s) {
    const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    addVertex(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    const uint32_t a = center + 1 + s, b = a + 1;
    if (facing > 0)
      m.indices.insert(m.indices.end(), {center, b, a});
    else
      m.indices.insert(m.indices.end(), {center, a, b});
  }
}

// Half-ellipsoid rows: from the equator (t = 0) to the pole (t = 1), `rows` steps.
void capRows(std::vector<ProfilePoint>& out, float baseY, float height, bool top, int rows) {
  for (int i = 0; i <= rows; ++i) {
    const int k = top ? i : rows - i;
    const float t = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(rows);
    // The pole exactly on the axis, so its triangles close the shape without slivers.
    const float r = k == rows ? 0.0f : 0.5f * std::cos(t), dy = height * std::sin(t);
    // Normal of an ellipse x = 0.5 cos t, y = height sin t is (cos t / 0.5, sin t / height).
    Vec2 n{std::cos(t) / 0.5f, std::sin(t) / height};
    n = glm::normalize(n);
    out.push_back({r, top ? baseY + dy : baseY - dy, top ? n : Vec2(n.x, -n.y)});
  }
}

// Round shapes have `segments` steps round the axis and a quarter as many from the equator
// to each pole.
MeshData sphere(int segments) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  capRows(profile, 0, 0.5f, false, segments / 4);
  profile.pop_back();  // the equator row is the first of the top half
  capRows(profile, 0, 0.5f, true, segments / 4);
  revolve(m, profile, segments);
  return m;
}

MeshData cylinder(int segments) {
  MeshData m;
  revolve(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
  disc(m, 0.5f, 1, segments);
  disc(m, -0.5f, -1, segments);
  return m;
}

MeshData capsule(int segments) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  capRows(profile, -0.25f, 0.25f, false, segments / 4);
  capRows(profile, 0.25f, 0.25f, true, segments / 4);
  revolve(m, profile, segments);
  return m;
}

MeshData plane() {
  MeshData m;
  const Vec3 n{0, 1, 0};
  const uint32_t a = addVertex(m, {-0.5f, 0, -0.5f}, n);
  const uint32_t b = addVertex(m, {0.5f, 0, -0.5f}, n);
  const uint32_t c = addVertex(m, {0.5f, 0, 0.5f}, n);
  const uint32_t d = addVertex(m, {-0.5f, 0, 0.5f}, n);
  // The order a, d, c, b goes along z first and then x, which faces the square up; a, b, c, d
  // would face it down.
  addQuad(m, a, d, c, b);
  return m;
}

}  // namespace

MeshData primitiveMesh(const std::string& shape, int segments) {
  if (segments < 8 || segments % 4 != 0) throw std::invalid_argument("a round shape needs a multiple of 4 segments, at least 8");
  if (shape == "box") return box();
  if (shape == "sphere") return sphere(segments);
  if (shape == "cylinder") return cylinder(segments);
  if (shape == "capsule") return capsule(segments);
  if (shape == "plane") return plane();
  throw std::invalid_argument("unknown shape '" + shape + "'");
}

namespace {

// Refuses a face with more corners than kMaxFaceCorners, naming its line, before the file
// is triangulated (which takes time growing with the square of a face's corners).
void refuseLargeFaces(const std::string& path, const std::string& text) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::size_t i = at;
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i + 1 < end && text[i] == 'f' && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
      std::size_t corners = 0;
      bool inWord = false;
      for (std::size_t k = i + 1; k < end; ++k) {
        const bool space = text[k] == ' ' || text[k] == '\t' || text[k] == '\r';
        if (!space && !inWord) ++corners;
        inWord = !space;
      }
      if (corners > kMaxFaceCorners)
        throw std::runtime_error(path + ":" + std::to_string(line) + ": a face with " + std::to_string(corners) +
                                 " corners, more than " + std::to_string(kMaxFaceCorners));
    }
    at = end + 1;
  }
}

MeshData objTriangles(const std::string& path, const std::string& text) {
  std::istringstream in(text);
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  // Colours come from our materials, not the file's: a reader with none to offer.
  std::istringstream none;
  tinyobj::MaterialStreamReader reader(none);
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &reader, true))
    throw std::runtime_error(path + ": not a readable OBJ file: " + (err.empty() ? warn : err));
  MeshData m;
  for (const tinyobj::shape_t& s : shapes) {
    for (std::size_t i = 0; i + 2 < s.mesh.indices.size(); i += 3) {
      Vec3 p[3], n[3];
      bool hasNormals = true;
      for (int k = 0; k < 3; ++k) {
        const tinyobj::index_t idx = s.mesh.indices[i + static_cast<std::size_t>(k)];
        if (idx.vertex_index < 0 || 3 * static_cast<std::size_t>(idx.vertex_index) + 2 >= attrib.vertices.size())
          throw std::runtime_error(path + ": a face refers to a vertex the file does not have");
        const float* v = &attrib.vertices[3 * static_cast<std::size_t>(idx.vertex_index)];
        p[k] = {v[0], v[1], v[2]};
        if (idx.normal_index >= 0 && 3 * static_cast<std::size_t>(idx.normal_index) + 2 < attrib.normals.size()) {
          const float* nn = &attrib.normals[3 * static_cast<std::size_t>(idx.normal_index)];
          n[k] = {nn[0], nn[1], nn[2]};
        } else {
          hasNormals = false;
        }
      }
      if (!hasNormals) {
        const Vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float len = glm::length(face);
        n[0] = n[1] = n[2] = len > 0 ? face / len : Vec3(0, 1, 0);
      }
      for (int k = 0; k < 3; ++k) m.indices.push_back(addVertex(m, p[k], n[k]));
    }
  }
  for (const MeshVertex& v : m.vertices)
    if (!std::isfinite(v.position.x + v.position.y + v.position.z))
      throw std::runtime_error(path + ": a vertex is not a finite number");
  if (m.indices.empty()) throw std::runtime_error(path + ": holds no triangles");
  return m;
}

}  // namespace

MeshData parseObjMesh(const std::string& path, const std::string& text) {
  refuseLargeFaces(path, text);
  try {
    return objTriangles(path, text);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(path + ": not enough memory to load the model");
  }
}

MeshData loadObjMesh(const std::string& path) {
  std::string text;
  try {
    text = readInputFile(path, "model", kMaxModelBytes);
  } catch (const InputError& e) {
    // Said as a model's trouble has always been said: "<path>: cannot be read[: why]".
    const std::string& why = e.reason();
    const auto colon = why.find(": ");
    throw std::runtime_error(path + ": cannot be read" + (colon == std::string::npos ? "" : why.substr(colon)));
  }
  return parseObjMesh(path, text);
}

}  // namespace md
