// What an object is drawn as: shapes and sizes are checked when the scene loads, and the
// material is the shared one, so a colour set on it shows on everything drawn with it.
#include "platform/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/fault.h"
#include "support/scene_dir.h"
#include "support/test_world.h"

namespace {

// Loads short JSON scenes into a test world and checks the mesh renderers that come out, or the
// exact error text when a field is refused. Each test passes its list of objects to open(), which
// adds the one material they may name. Objects are then looked up in the world by name, so open()
// has to succeed first.
class MeshRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.make(); }
  // Opens a one-scene build list with `objects`; the error text, or "(loaded)".
  std::string open(const std::string& objects) {
    // Only Paint is defined, so any other material name in `objects` is unknown to the scene.
    return dir.openBriefly(*tw.world, R"({"materials": [{"name": "Paint", "color": [0.2, 0.4, 0.6]}], "objects": )" + objects + "}");
  }

  mdtest::TestWorld tw;
  mdtest::SceneDir dir;
};

TEST_F(MeshRendererTest, DrawsEveryObjectOfOneMaterialInItsOneColour) {
  ASSERT_EQ(open(R"([{"name": "A", "components": [{"type": "MeshRenderer", "material": "Paint"}]},
                     {"name": "B", "components": [{"type": "MeshRenderer", "shape": "sphere", "size": [2, 2, 2],
                                                   "material": "Paint"}]},
                     {"name": "C", "components": [{"type": "MeshRenderer"}]}])"),
            "(loaded)");
  auto* a = tw.world->find("A")->get<md::MeshRenderer>();
  auto* b = tw.world->find("B")->get<md::MeshRenderer>();
  auto* c = tw.world->find("C")->get<md::MeshRenderer>();
  EXPECT_EQ(a->shape, "box");
  EXPECT_EQ(a->size, (md::Vec3{1, 1, 1}));
  EXPECT_EQ(b->shape, "sphere");
  // C names no material and gets a null pointer, not a default one, so code that draws has to
  // expect null.
  EXPECT_EQ(c->material, nullptr);
  // Stops the test here, as the pointer is followed below.
  ASSERT_NE(a->material, nullptr);
  EXPECT_EQ(a->material, b->material);
  // Written through A and read through B, which shows that both hold the same material and not
  // equal copies.
  a->material->color = {1, 0, 0, 1};
  EXPECT_EQ(b->material->color, (md::Color{1, 0, 0, 1}));
}

TEST_F(MeshRendererTest, UnknownShapesAndEmptySizesAreRefusedWithTheObjectNamed) {
  EXPECT_EQ(open(R"([{"name": "A", "components": [{"type": "MeshRenderer", "shape": "cube"}]}])"),
            ": object 'A', component 'MeshRenderer': field 'shape': unknown shape 'cube' (expected box, sphere, "
            "cylinder, capsule or plane)");
  // One bad axis is enough, and zero is refused just as a negative size is.
  EXPECT_EQ(open(R"([{"name": "A", "components": [{"type": "MeshRenderer", "size": [1, 0, 1]}]}])"),
            ": object 'A', component 'MeshRenderer': field 'size' must be above 0 along every axis");
  EXPECT_EQ(open(R"([{"name": "A", "components": [{"type": "MeshRenderer", "size": [1, 1, -2]}]}])"),
            ": object 'A', component 'MeshRenderer': field 'size' must be above 0 along every axis");
  EXPECT_EQ(open(R"([{"name": "A", "components": [{"type": "MeshRenderer", "material": "Chrome"}]}])"),
            ": object 'A', component 'MeshRenderer', field 'material': no material named 'Chrome'");
}

}  // namespace
