// The renderer as the desktop uses it, drawing offscreen (Mesa EGL): images and button
// states in the UI, one draw call per mesh and pass however many objects share it, a bad
// model or image said once and drawn as best it can, and viewports that keep to their part
// of the screen.
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <memory>

#include "app/desktop/window.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/headlights.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

struct Rgb {
  int r, g, b;
};

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::WindowOptions wo;
    wo.width = 320;
    wo.height = 180;
    wo.offscreen = true;
    wo.vsync = false;
    try {
      window = std::make_unique<app::Window>(wo);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no OpenGL 3.3 offscreen: " << e.what();
    }
    md::RendererOptions ro;
    ro.dataDir = dir.path().string();
    renderer = std::make_unique<md::Renderer>(ro);
    renderer->setSize(320, 180);
    tw.make();
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
  }
  // Draws the world and reads the pixel at x, y of the 320 x 180 picture.
  Rgb draw(int x, int y) {
    renderer->snapshot(*tw.world, 0);
    pixels = renderer->readPixels();
    return at(x, y);
  }
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // The darkest green over the floor below the horizon of ShadowScene's view (where a shadow falls).
  int darkestFloor() const {
    int darkest = 255;
    for (int y = 60; y < 170; y += 2)
      for (int x = 0; x < 320; x += 2) darkest = std::min(darkest, at(x, y).g);
    return darkest;
  }
  // How many pixels of the last picture differ from `before` by more than rounding.
  int changedFrom(const std::vector<uint8_t>& before) const {
    int changed = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
      if (std::abs(pixels[i + 1] - before[i + 1]) > 4) ++changed;
    return changed;
  }
  // A 320 x 180 screen is a quarter of the reference: a rectangle in window pixels is given
  // in reference pixels times four.
  md::SceneObject& uiRect(const std::string& name, float x, float y, float w, float h) {
    md::SceneObject& o = tw.world->createObject(name);
    auto& r = o.add<md::UIRect>();
    r.anchor = r.pivot = {0, 0};
    r.position = {x * 4, y * 4};
    r.size = {w * 4, h * 4};
    return o;
  }

  mdtest::TempDir dir;
  mdtest::TestWorld tw;
  std::unique_ptr<app::Window> window;
  std::unique_ptr<md::Renderer> renderer;
  std::vector<uint8_t> pixels;
};

void expectNear(const Rgb& got, const Rgb& want, int tolerance = 2) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(RendererTest, APanelShowsItsImageAndAnImageThatCannotBeReadIsSaidOnce) {
  // A 2 x 1 image: red on the left, blue on the right.
  std::filesystem::create_directories(dir.path() / "images");
  const uint8_t image[] = {255, 0, 0, 255, 0, 0, 255, 255};
  ASSERT_TRUE(stbi_write_png((dir.path() / "images/flag.png").c_str(), 2, 1, 4, image, 8));
  md::SceneObject& flag = uiRect("Flag", 0, 0, 100, 100);
  flag.add<md::Panel>().image = "flag.png";
  md::SceneObject& missing = uiRect("Missing", 200, 0, 100, 100);
  auto& grey = missing.add<md::Panel>();
  grey.color = {0.5f, 0.5f, 0.5f, 1};
  grey.image = "nowhere.png";
  const Rgb left = draw(10, 50);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(at(90, 50).b, 200);
  expectNear(at(250, 50), {128, 128, 128});
  draw(10, 50);
  const std::string line = "Panel: image " + (dir.path() / "images/nowhere.png").string() + " cannot be read: ";
  std::size_t said = 0;
  for (const md::LogLine& l : tw.log.lines()) said += l.level == md::LogLevel::Error && l.text.rfind(line, 0) == 0;
  EXPECT_EQ(said, 1u);
}

TEST_F(RendererTest, AButtonShowsWhetherItIsHoveredHeldOrNotPressable) {
  md::SceneObject& b = uiRect("Go", 0, 0, 80, 45);
  b.add<md::Panel>().color = {0.2f, 0.6f, 0.3f, 1};
  auto& button = b.add<md::Button>();
  const Rgb normal = draw(40, 20);
  expectNear(normal, {51, 153, 77});
  renderer->setHovered(&b);
  const Rgb hovered = draw(40, 20);
  EXPECT_GT(hovered.r + hovered.g + hovered.b, normal.r + normal.g + normal.b + 40) << "lighter";
  ASSERT_TRUE(button.hold());
  const Rgb held = draw(40, 20);
  EXPECT_LT(held.r + held.g + held.b, normal.r + normal.g + normal.b - 40) << "darker";
  button.release();
  button.pressable = false;
  renderer->setHovered(nullptr);
  const Rgb locked = draw(40, 20);
  EXPECT_LT(std::abs(locked.r - locked.g), std::abs(normal.r - normal.g) / 2) << "greyed";
}

TEST_F(RendererTest, EveryMeshIsOneDrawCallAPassHoweverManyObjectsUseIt) {
  tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  md::Material& gold = tw.world->material("Gold", {1, 0.8f, 0, 1});
  for (int i = 0; i < 40; ++i) {
    auto& m = tw.world->createObject("Box" + std::to_string(i)).add<md::MeshRenderer>();
    m.object().setPosition({static_cast<float>(i % 8) - 4, 0.5f, static_cast<float>(i / 8) * 2});
  }
  for (int i = 0; i < 30; ++i) {
    auto& m = tw.world->createObject("Coin" + std::to_string(i)).add<md::MeshRenderer>();
    m.shape = "cylinder";
    m.material = &gold;
    m.object().setPosition({static_cast<float>(i % 6) - 3, 2, static_cast<float>(i / 6) * 2});
  }
  md::SceneObject& cam = tw.world->createObject("Cam");
  cam.setPosition({0, 6, -12});
  cam.setRotation(md::euler(20, 0, 0));
  cam.add<md::Camera>();
  draw(0, 0);
  // Shadows: boxes, coins. The view: sky, boxes, coins.
  EXPECT_EQ(renderer->stats().drawCalls, 5);
  EXPECT_EQ(renderer->stats().instances, 2 * 70);
  // What the camera cannot see is not drawn.
  cam.setRotation(md::euler(0, 180, 0));
  draw(0, 0);
  EXPECT_EQ(renderer->stats().drawCalls, 3) << "shadow casters near the focus, the sky";
}

TEST_F(RendererTest, AMovedObjectIsDrawnWhereItMovedAndOneMovedIntoViewAppears) {
  md::Material& red = tw.world->material("Red", {1, 0, 0, 1});
  md::Material& green = tw.world->material("Green", {0, 1, 0, 1});
  auto& mover = tw.world->createObject("Mover").add<md::MeshRenderer>();
  mover.material = &red;
  mover.object().setPosition({-2, 0.5f, 0});
  // Far out of view, with thousands of others that stay there.
  md::SceneObject& far = tw.world->createObject("Far");
  far.setPosition({900, 0, -900});  // behind the camera
  for (int i = 0; i < 3000; ++i)
    tw.world->createObject("Stay", &far).add<md::MeshRenderer>().object().setLocalPosition(
        {static_cast<float>(i % 60) * 2, 0, static_cast<float>(i / 60) * 2});
  auto& rider = tw.world->createObject("Rider", &far).add<md::MeshRenderer>();
  rider.material = &green;
  md::SceneObject& cam = tw.world->createObject("Cam");
  cam.setPosition({0, 0.5f, -6});
  cam.add<md::Camera>();
  // Pixels of a colour in the left and the right half of the middle rows.
  auto count = [&](bool isRed, int x0, int x1) {
    int n = 0;
    for (int y = 60; y < 120; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const Rgb p = at(x, y);
        const bool hit = isRed ? p.r > 80 && p.r > p.g + 50 && p.r > p.b + 50 : p.g > 80 && p.g > p.r + 50 && p.g > p.b + 50;
        n += hit;
      }
    return n;
  };
  draw(0, 0);
  EXPECT_GT(count(true, 0, 160), 50) << "red on the left";
  EXPECT_EQ(count(true, 160, 320), 0);
  EXPECT_EQ(count(false, 0, 320), 0) << "the green one is far away";
  mover.object().setPosition({2, 0.5f, 0});
  draw(0, 0);
  EXPECT_EQ(count(true, 0, 160), 0) << "moved: gone from where it was";
  EXPECT_GT(count(true, 160, 320), 50) << "and drawn where it went";
  // The far parent comes near: what hangs below it comes into view with it.
  far.setPosition({-2 - 120, 0.5f, 0 - 120});
  rider.object().setLocalPosition({120, 0, 120});
  draw(0, 0);
  EXPECT_GT(count(false, 0, 160), 50) << "moved into view with its parent";
  EXPECT_GT(count(true, 160, 320), 50);
}

TEST_F(RendererTest, AModelThatCannotBeReadIsDrawnAsABoxAndSaidOnce) {
  auto& m = tw.world->createObject("Ramp").add<md::MeshRenderer>();
  m.model = "ramp.obj";
  md::SceneObject& cam = tw.world->createObject("Cam");
  cam.setPosition({0, 0.5f, -3});
  cam.add<md::Camera>();
  const Rgb centre = draw(160, 90);
  EXPECT_GT(centre.r, 100) << "a white box fills the middle";
  draw(160, 90);
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_NE(tw.log.lines().back().text.find("models/ramp.obj: cannot be read; drawn as a box"), std::string::npos)
      << tw.log.lines().back().text;
}

TEST_F(RendererTest, ACameraDrawsOnlyIntoItsViewport) {
  md::SceneObject& cam = tw.world->createObject("Cam");
  auto& c = cam.add<md::Camera>();
  c.viewport = {0, 0, 0.5f, 1};
  const Rgb inside = draw(40, 20);
  const Rgb outside = at(280, 20);
  EXPECT_GT(inside.b, 150) << "sky";
  expectNear(outside, {18, 23, 31}, 3);  // the backdrop of a screen without a view there
}

}  // namespace

namespace {

// A thin floor under a low sun, a box standing on it and a camera looking down at both.
// Night over a wide floor: no sun, a little ambient light, seen from 12 m straight above
// (+z is up the picture), for what lamps light.
struct NightFloor {
  explicit NightFloor(md::World& world) {
    auto& light = world.createObject("Sun").add<md::DirectionalLight>();
    light.light.intensity = 0;
    light.light.ambient = {0.05f, 0.05f, 0.05f, 1};
    auto& floor = world.createObject("Floor").add<md::MeshRenderer>();
    floor.size = {60, 0.1f, 60};
    floor.object().setPosition({0, -0.05f, 0});
    md::SceneObject& cam = world.createObject("Cam");
    cam.setPosition({0, 12, 0});
    cam.setRotation(md::euler(90, 0, 0));
    cam.add<md::Camera>();
  }
};

struct ShadowScene {
  md::SceneObject* box = nullptr;
  explicit ShadowScene(md::World& world) {
    md::SceneObject& sun = world.createObject("Sun");
    sun.setRotation(md::euler(25, 40, 0));  // low: the floor is lit at a grazing angle
    sun.add<md::DirectionalLight>();
    auto& floor = world.createObject("Floor").add<md::MeshRenderer>();
    floor.size = {60, 0.02f, 60};
    box = &world.createObject("Box");
    box->setPosition({0, 0.5f, 0});
    box->add<md::MeshRenderer>();
    md::SceneObject& cam = world.createObject("Cam");
    cam.setPosition({0, 8, -10});
    cam.setRotation(md::euler(35, 0, 0));
    cam.add<md::Camera>();
  }
};

}  // namespace

TEST_F(RendererTest, TheStillWorldsShadowIsDrawnOnceAndWhatMovesOverItEachFrame) {
  ShadowScene scene(*tw.world);
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 1) << "the still world's map";
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 0) << "nothing moved: no shadow pass at all";
  EXPECT_EQ(renderer->stats().drawCalls, 2) << "the sky and the one box mesh";
  // The box moves: the still map is drawn once more without it, and it is drawn over a copy.
  scene.box->setPosition({1, 0.5f, 0});
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 2);
  scene.box->setPosition({2, 0.5f, 0});
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 1) << "only what moves";
}

TEST_F(RendererTest, ALitFloorUnderALowSunIsEvenWithoutStripesAndTheBoxStillCastsItsShadow) {
  ShadowScene scene(*tw.world);
  // Drawn twice: the box's shadow is the same from the still map and drawn over it as it moves.
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved);
    if (moved) scene.box->setPosition({0.01f, 0.5f, 0});
    draw(0, 0);
    draw(0, 0);
    // A row of open floor in front of the box, away from its shadow: one even colour.
    const Rgb first = at(20, 170);
    for (int x = 20; x < 300; x += 3) expectNear(at(x, 170), first, 3);
    // Somewhere on the floor is darker than the open floor: the box's shadow.
    EXPECT_LT(darkestFloor(), first.g - 30);
  }
}

TEST_F(RendererTest, AMovingBoxLeavesNoShadowWhereItWas) {
  ShadowScene scene(*tw.world);
  // Pixels of the picture much darker than the open floor: the box and its shadow.
  auto darkPixels = [&] {
    const int floor = at(20, 170).g;
    int n = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) n += at(x, y).g < floor - 30;
    return n;
  };
  draw(0, 0);
  scene.box->setPosition({-4, 0.5f, 0});
  draw(0, 0);
  scene.box->setPosition({-4, 0.5f, 0.01f});
  draw(0, 0);
  const int there = darkPixels();
  ASSERT_GT(there, 50);
  // Moved on each frame: each picture holds one box and one shadow, never those it left.
  for (float x : {-3.0f, 0.0f, 4.0f}) {
    SCOPED_TRACE(x);
    scene.box->setPosition({x, 0.5f, 0});
    draw(0, 0);
    EXPECT_NEAR(darkPixels(), there, there / 4);
  }
}

TEST_F(RendererTest, AMoverTooWideToKeepAsideWhatItCoversLeavesNoShadowEither) {
  ShadowScene scene(*tw.world);
  draw(0, 0);
  const Rgb open = at(20, 170);
  // A bar wider than the shadow map's kept-aside part, moving above the floor.
  md::SceneObject& bar = tw.world->createObject("Bar");
  bar.setPosition({0, 3, 2});
  bar.add<md::MeshRenderer>().size = {70, 0.3f, 0.3f};
  draw(0, 0);
  for (float z : {2.5f, 3.0f, 3.5f}) {
    SCOPED_TRACE(z);
    bar.setPosition({0, 3, z});
    draw(0, 0);
    EXPECT_EQ(renderer->stats().shadowPasses, 2) << "the still world drawn again each frame, as what it covered could not be kept";
  }
  bar.setPosition({0, 3, 400});  // gone from the map
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 1) << "the still world drawn once more, without it";
  draw(0, 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 0);
  for (int x = 20; x < 300; x += 3) expectNear(at(x, 170), open, 3);
}

TEST_F(RendererTest, ARoundShapeFarAwayIsDrawnWithFewerTriangles) {
  auto& ball = tw.world->createObject("Ball").add<md::MeshRenderer>();
  ball.shape = "sphere";
  ball.size = {2, 2, 2};
  tw.world->createObject("Cam").add<md::Camera>();
  tw.world->createObject("Sun").add<md::DirectionalLight>().light.shadows = false;  // only the view's triangles
  auto triangles = [](int segments) { return static_cast<int>(md::primitiveMesh("sphere", segments).indices.size() / 3); };
  // Near, middling and far: about 100, 40 and 8 pixels across on a 180-pixel-high picture.
  const std::pair<float, int> cases[] = {{3, triangles(md::kRoundSegments)}, {8, triangles(12)}, {40, triangles(8)}};
  for (const auto& [distance, want] : cases) {
    SCOPED_TRACE(distance);
    ball.object().setPosition({0, 0, distance});
    draw(0, 0);
    EXPECT_EQ(renderer->stats().triangles, want);
  }
}

TEST_F(RendererTest, MultisamplingSmoothsEdgesAndIsLeftOutAtZero) {
  // A white box's edge against the dark backdrop, drawn with and without samples.
  auto& m = tw.world->createObject("Box").add<md::MeshRenderer>();
  m.size = {3, 3, 3};
  m.object().setPosition({0, 0, 6});
  m.object().setRotation(md::euler(0, 0, 17));
  md::SceneObject& cam = tw.world->createObject("Cam");
  cam.add<md::Camera>();
  draw(0, 0);
  const std::vector<uint8_t> plain = pixels;
  renderer.reset();
  md::RendererOptions ro;
  ro.dataDir = dir.path().string();
  ro.msaaSamples = 4;
  renderer = std::make_unique<md::Renderer>(ro);
  renderer->setSize(320, 180);
  draw(0, 0);
  // Only pixels on the box's edges change: they blend the box and what is behind it.
  const int changed = changedFrom(plain);
  EXPECT_GT(changed, 60);
  EXPECT_LT(changed, 320 * 180 / 20);
}

TEST_F(RendererTest, HeadlightsInTheirOwnPassLightOnlyTheSurfaceSeen) {
  // Night, seen from straight above: short headlights along +z light the floor ahead; a box
  // standing there, its top above the lamps, hides that floor from the camera.
  NightFloor night(*tw.world);
  auto& box = tw.world->createObject("Box").add<md::MeshRenderer>();
  box.size = {2, 1.5f, 1};
  box.object().setPosition({0, 0.75f, 3.5f});
  md::SceneObject& car = tw.world->createObject("Car");
  auto& lamps = car.add<md::Headlights>();
  lamps.offset = {0, 0.7f, 0};
  lamps.range = 8;
  const Rgb top = draw(160, 38), ahead = at(151, 62), behind = at(160, 150);
  EXPECT_EQ(renderer->stats().lampPasses, 1) << "their light reaches a small part of the view";
  EXPECT_GT(ahead.g, behind.g + 40) << "the floor between a lamp and the box is lit";
  expectNear(top, behind, 3);  // no light from the floor under it comes through the box's top
}

TEST_F(RendererTest, ThePlayersShadowAndAntiAliasingChoicesShowFromTheNextFrame) {
  ShadowScene scene(*tw.world);
  md::PlayerSettings player(dir.path().string() + "/settings.json");
  md::RenderQualityFollower follower(player, *renderer, md::RendererOptions());
  follower.follow();
  draw(0, 0);
  const int lit = at(20, 170).g;
  const int shadowed = darkestFloor();
  ASSERT_LT(shadowed, lit - 30) << "the box casts a shadow at the shipped quality";

  player.set("render.shadows", "off");
  follower.follow();
  draw(0, 0);
  EXPECT_EQ(renderer->shadowQuality(), 0);
  EXPECT_EQ(renderer->stats().shadowPasses, 0);
  EXPECT_GT(darkestFloor(), lit - 30) << "no shadow with shadows off";

  // Back on: new maps, the still world's drawn again at once, the shadow where it was.
  player.set("render.shadows", "low");
  follower.follow();
  draw(0, 0);
  EXPECT_EQ(renderer->shadowQuality(), 1);
  EXPECT_GE(renderer->stats().shadowPasses, 1);
  EXPECT_LT(darkestFloor(), lit - 30);

  // Anti-aliasing: edges blend with 4 samples, and 0 draws the plain picture again.
  player.set("render.msaa", "0");
  follower.follow();
  draw(0, 0);
  const std::vector<uint8_t> plain = pixels;
  player.set("render.msaa", "4");
  follower.follow();
  draw(0, 0);
  EXPECT_EQ(renderer->msaaSamples(), 4);
  EXPECT_GT(changedFrom(plain), 20) << "the box's edges blend";
  player.set("render.msaa", "0");
  follower.follow();
  draw(0, 0);
  EXPECT_EQ(renderer->msaaSamples(), 0);
  EXPECT_EQ(pixels, plain);
}

TEST_F(RendererTest, HeadlightsLightTheFloorAheadOfThemAndNotBehindOrWhenTurnedOff) {
  // Night: no sun, a little ambient light, a floor and a pair of headlights looking along +z.
  NightFloor night(*tw.world);
  md::SceneObject& car = tw.world->createObject("Car");
  car.add<md::Headlights>().offset = {0, 0.7f, 0};
  const Rgb ahead = draw(160, 50), behind = at(160, 150);
  EXPECT_GT(ahead.g, behind.g + 40) << "lit ahead of the lamps, dark behind them";
  // Turned off by the renderer's option: the floor is as dark ahead as behind.
  renderer.reset();
  md::RendererOptions ro;
  ro.dataDir = dir.path().string();
  ro.headlights = false;
  renderer = std::make_unique<md::Renderer>(ro);
  renderer->setSize(320, 180);
  expectNear(draw(160, 50), behind, 3);
}
