// Triangle meshes on the CPU side: the primitive shapes at unit size and OBJ models of ours.
// Triangles wind counter-clockwise seen from outside ((b - a) x (c - a) points outwards).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace md {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle
};

/// A primitive shape of extent 1 along each axis, centred on the origin: "box", "sphere",
/// "cylinder" and "capsule" (standing along y; the capsule's rounded ends take a quarter of
/// its height each) or "plane" (the square y = 0, facing up). Throws on an unknown name.
MeshData primitiveMesh(const std::string& shape);

/// Reads an OBJ file in the game's axes (x right, y up, z forward), faces counter-clockwise
/// seen from outside; triangulated, normals computed where the file gives none. Throws
/// std::runtime_error naming the file and the reason, e.g. a missing file or no triangles.
MeshData loadObjMesh(const std::string& path);

}  // namespace md
