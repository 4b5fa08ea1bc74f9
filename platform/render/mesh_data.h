// Triangle meshes on the CPU side: the primitive shapes at unit size and OBJ models of ours.
// Triangles wind counter-clockwise seen from outside ((b - a) x (c - a) points outwards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace md {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

/// Segments round a round primitive as drawn near; far ones may be drawn with fewer.
inline constexpr int kRoundSegments = 24;

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle
};

/// A primitive shape of extent 1 along each axis, centred on the origin: "box", "sphere",
/// "cylinder" and "capsule" (standing along y; the capsule's rounded ends take a quarter of
/// its height each) or "plane" (the square y = 0, facing up). The round ones have `segments`
/// steps round their axis (a multiple of 4, at least 8) and a quarter as many from the
/// equator to a pole. Throws std::invalid_argument on an unknown name or such a count.
MeshData primitiveMesh(const std::string& shape, int segments = kRoundSegments);

/// Largest model file read.
inline constexpr std::size_t kMaxModelBytes = 16u << 20;
/// Most corners a model's face may have (one with more is refused).
inline constexpr std::size_t kMaxFaceCorners = 64;

/// Reads an OBJ file in the game's axes (x right, y up, z forward), faces counter-clockwise
/// seen from outside; triangulated, normals computed where the file gives none. Throws
/// std::runtime_error naming the file and the reason: not a regular file of at most
/// kMaxModelBytes, a face of more than kMaxFaceCorners corners, no triangles, ...
MeshData loadObjMesh(const std::string& path);
/// loadObjMesh on `text` already read from `path`.
MeshData parseObjMesh(const std::string& path, const std::string& text);

}  // namespace md
