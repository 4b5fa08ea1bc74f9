// Primitive meshes are closed, unit-sized and wound outwards with outward normals (the
// renderer culls by winding, so an inward face would vanish); OBJ models load with their
// triangles, and a bad file is refused with its name. The round shapes keep all of that at
// the fewer segments far ones are drawn with.
#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "support/temp_dir.h"

namespace {

TEST(MeshData, EveryShapeIsUnitSizedWithOutwardFacesAndNormals) {
  for (int segments : {md::kRoundSegments, 12, 8})
  for (const char* shape : {"box", "sphere", "cylinder", "capsule", "plane"}) {
    SCOPED_TRACE(std::string(shape) + " " + std::to_string(segments));
    const md::MeshData m = md::primitiveMesh(shape, segments);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    md::Vec3 lo(1e9f), hi(-1e9f);
    for (const md::MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
    }
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-4);
    EXPECT_NEAR(hi.z - lo.z, 1, 1e-4);
    EXPECT_NEAR(hi.y - lo.y, std::string(shape) == "plane" ? 0 : 1, 1e-4);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const md::MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                           &c = m.vertices[m.indices[i + 2]];
      const md::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(face) < 1e-9f) continue;  // a sliver at a pole
      // The winding agrees with the normals the lighting uses.
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
      // And faces point away from the centre (every shape here is convex).
      if (std::string(shape) != "plane") {
        EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f), 0) << "triangle " << i / 3;
      }
    }
  }
  EXPECT_THROW(md::primitiveMesh("cone"), std::invalid_argument);
  for (int segments : {0, 4, 6, 10, -8}) EXPECT_THROW(md::primitiveMesh("sphere", segments), std::invalid_argument);
}

TEST(MeshData, FewerSegmentsGiveFewerTrianglesOfTheSameShape) {
  for (const char* shape : {"sphere", "cylinder", "capsule"}) {
    SCOPED_TRACE(shape);
    const md::MeshData full = md::primitiveMesh(shape), half = md::primitiveMesh(shape, 12), third = md::primitiveMesh(shape, 8);
    EXPECT_LT(half.indices.size() * 3, full.indices.size() * 2);
    EXPECT_LT(third.indices.size(), half.indices.size());
  }
  // Every corner of a coarse sphere lies on the sphere.
  for (const md::MeshVertex& v : md::primitiveMesh("sphere", 8).vertices) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5);
}

TEST(MeshData, AClosedShapeHasEveryEdgeSharedByTwoTriangles) {
  // Positions, not indices: faces of a box do not share vertices (their normals differ).
  for (int segments : {md::kRoundSegments, 8})
  for (const char* shape : {"box", "cylinder"}) {
    SCOPED_TRACE(shape);
    const md::MeshData m = md::primitiveMesh(shape, segments);
    auto key = [](const md::Vec3& p) {
      return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        auto a = key(m.vertices[m.indices[i + k]].position), b = key(m.vertices[m.indices[i + (k + 1) % 3]].position);
        ++edges[{std::min(a, b), std::max(a, b)}];
      }
    for (const auto& [edge, count] : edges) EXPECT_EQ(count % 2, 0);
  }
}

TEST(MeshData, AnObjModelLoadsWithNormalsComputedWhereTheFileHasNone) {
  mdtest::TempDir dir;
  dir.write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 3 2\n");
  const md::MeshData m = md::loadObjMesh((dir.path() / "tri.obj").string());
  ASSERT_EQ(m.indices.size(), 3u);
  EXPECT_NEAR(m.vertices[0].normal.y, 1, 1e-5) << "counter-clockwise seen from above faces up";
}

TEST(MeshData, ABadModelFileIsRefusedWithItsName) {
  mdtest::TempDir dir;
  dir.write("empty.obj", "# nothing here\n");
  dir.write("holes.obj", "v 0 0 0\nf 1 2 3\n");
  ASSERT_EQ(mkfifo((dir.path() / "fifo.obj").c_str(), 0600), 0);
  const std::string big = dir.write("big.obj", "v 0 0 0\n");
  std::filesystem::resize_file(big, md::kMaxModelBytes + 1);
  const std::pair<std::string, std::string> cases[] = {
      {(dir.path() / "missing.obj").string(), "cannot be read"},
      {(dir.path() / "empty.obj").string(), "holds no triangles"},
      {(dir.path() / "holes.obj").string(), "a face refers to a vertex the file does not have"},
      {(dir.path() / "fifo.obj").string(), "cannot be read: not a regular file"},
      {"/dev/zero", "cannot be read: not a regular file"},
      {big, "cannot be read: larger than " + std::to_string(md::kMaxModelBytes) + " bytes"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    try {
      md::loadObjMesh(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

// A polygon of `corners` corners round the origin, on a line of its own after the vertices.
std::string polygon(std::size_t corners) {
  std::string text = "# a disc\n";
  for (std::size_t i = 0; i < corners; ++i) {
    const double a = 6.283185307 * static_cast<double>(i) / static_cast<double>(corners);
    text += "v " + std::to_string(std::cos(a)) + " 0 " + std::to_string(std::sin(a)) + "\n";
  }
  text += "f";
  for (std::size_t i = corners; i > 0; --i) text += " " + std::to_string(i);
  return text + "\n";
}

TEST(MeshData, AFaceOfUpToTheCornerLimitIsTriangulatedAndOneAboveIsRefusedWithItsLine) {
  const md::MeshData m = md::parseObjMesh("disc.obj", polygon(md::kMaxFaceCorners));
  EXPECT_EQ(m.indices.size(), 3 * (md::kMaxFaceCorners - 2));
  // A face of 300,000 corners is refused at once, never triangulated.
  for (const std::size_t corners : {md::kMaxFaceCorners + 1, std::size_t{300000}}) {
    SCOPED_TRACE(corners);
    try {
      md::parseObjMesh("disc.obj", polygon(corners));
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "disc.obj:" + std::to_string(corners + 2) + ": a face with " +
                                           std::to_string(corners) + " corners, more than " +
                                           std::to_string(md::kMaxFaceCorners));
    }
  }
}

}  // namespace
