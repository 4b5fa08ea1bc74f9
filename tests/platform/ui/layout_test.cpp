// The UI layout: rectangles hang from their parent's by anchor and pivot, sizes scale from
// the 1280 x 720 reference with the window, objects without a UIRect take their parent's
// rectangle, hidden ones are not laid out, and a press lands on the topmost control under
// it, or on the button that a label or icon belongs to.
#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

namespace {

// Builds a few objects in a fresh world, computes the layout for a chosen window size and compares
// the result with numbers worked out by hand. Tests make most objects through rect(), then either
// read one rectangle through at(), which computes first, or call compute() themselves and ask the
// layout about hits and order. The answers come from the last compute(), so a test that hides
// something computes again before asking. SetUp() has to make the world before an object can be
// created.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.make(); }

  // Position and size are in units of the 1280 x 720 reference, not window pixels; compute()
  // scales them. With no parent the rectangle hangs from the window itself.
  md::SceneObject& rect(const std::string& name, md::Vec2 anchor, md::Vec2 pivot, md::Vec2 position, md::Vec2 size,
                        md::SceneObject* parent = nullptr) {
    md::SceneObject& o = tw.world->createObject(name, parent);
    auto& r = o.add<md::UIRect>();
    r.anchor = anchor;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return o;
  }
  md::ScreenRect at(const md::SceneObject& o, md::Vec2 screen) {
    layout.compute(*tw.world, screen);
    const md::UiElement* e = layout.find(&o);
    // A non-fatal check, since gtest's ASSERT_ macros cannot be used in a function that returns a
    // value; the empty rectangle below then keeps a missing element from being dereferenced.
    EXPECT_NE(e, nullptr) << o.name() << " is not laid out";
    return e ? e->rect : md::ScreenRect{};
  }

  mdtest::TestWorld tw;
  md::UiLayout layout;
};

void expectRect(const md::ScreenRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

TEST_F(LayoutTest, AnchorPivotAndOffsetPlaceTheRectangleAtTheReferenceSize) {
  struct Case {
    const char* name;
    md::Vec2 anchor, pivot, position;
    float x, y;
  };
  // On each axis the corner is anchor * window + position - pivot * size. For the top-right case x
  // is 1 * 1280 - 24 - 1 * 200 = 1056, and for the bottom one y is 1 * 720 - 36 - 1 * 50 = 634.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 640 - 100, 360 - 25},
      {"top-left corner", {0, 0}, {0, 0}, {20, 10}, 20, 10},
      {"top-right corner", {1, 0}, {1, 0}, {-24, 18}, 1280 - 24 - 200, 18},
      {"bottom centre, moved up", {0.5f, 1}, {0.5f, 1}, {0, -36}, 640 - 100, 720 - 36 - 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    md::SceneObject& o = rect(c.name, c.anchor, c.pivot, c.position, {200, 50});
    expectRect(at(o, {1280, 720}), c.x, c.y, 200, 50);
    // The object stays in the world for the remaining cases, so hiding it leaves the next layout
    // to the next case's object.
    o.setActive(false);
  }
}

TEST_F(LayoutTest, SizesScaleWithTheSmallerSideOfTheWindow) {
  md::SceneObject& o = rect("Button", {1, 0}, {1, 0}, {-24, 18}, {300, 54});
  // Twice the reference: twice the size and the offset, still in the corner.
  expectRect(at(o, {2560, 1440}), 2560 - 48 - 600, 36, 600, 108);
  EXPECT_FLOAT_EQ(layout.scale(), 2);
  // A wide window scales by its height, so the layout never spills off vertically.
  at(o, {2560, 720});
  EXPECT_FLOAT_EQ(layout.scale(), 1);
}

TEST_F(LayoutTest, ChildrenHangFromTheirParentAndObjectsWithoutAUIRectTakeTheParentsRectangle) {
  md::SceneObject& card = rect("Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  md::SceneObject& ok = rect("Ok", {0.5f, 1}, {0.5f, 1}, {0, -10}, {100, 40}, &card);
  md::SceneObject& label = tw.world->createObject("Label", &ok);
  label.add<md::Text>().text = "OK";
  md::SceneObject& fill = tw.world->createObject("Fill", &card);
  fill.add<md::UIRect>().stretch = true;
  // The card spans x 440 to 840 and y 260 to 460, so a button anchored to its bottom centre ends
  // 10 above 460 and starts at 410.
  expectRect(at(ok, {1280, 720}), 640 - 50, 360 + 100 - 10 - 40, 100, 40);
  expectRect(at(label, {1280, 720}), 640 - 50, 360 + 100 - 10 - 40, 100, 40);
  expectRect(at(fill, {1280, 720}), 640 - 200, 360 - 100, 400, 200);
}

TEST_F(LayoutTest, HiddenObjectsAndThoseBelowThemAreNotLaidOut) {
  md::SceneObject& panel = rect("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  md::SceneObject& child = rect("Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, &panel);
  panel.setActive(false);
  layout.compute(*tw.world, {1280, 720});
  EXPECT_EQ(layout.find(&panel), nullptr);
  // The child's own active flag was never cleared; its parent being hidden is enough.
  EXPECT_EQ(layout.find(&child), nullptr);
}

TEST_F(LayoutTest, APressLandsOnTheTopmostControlAndBubblesFromALabelToItsButton) {
  md::SceneObject& backdrop = tw.world->createObject("Backdrop");
  backdrop.add<md::UIRect>().stretch = true;
  backdrop.add<md::Panel>();
  md::SceneObject& button = rect("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60});
  button.add<md::Panel>();
  button.add<md::Button>();
  // The icon spans x 540 to 580 at the button's left edge, so the press at 545 lands on it first;
  // it has a Panel but no Button, and the hit passes up to its parent.
  md::SceneObject& icon = rect("Icon", {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 40}, &button);
  icon.add<md::Panel>();
  md::SceneObject& hud = rect("Cash", {1, 0}, {1, 0}, {0, 0}, {300, 54});
  hud.add<md::Panel>();
  hud.get<md::UIRect>()->blocksPointer = false;
  md::SceneObject& label = rect("Label", {0, 0}, {0, 0}, {0, 0}, {100, 100});
  label.add<md::Text>().text = "words take no presses";

  layout.compute(*tw.world, {1280, 720});
  EXPECT_EQ(layout.hit({640, 360}), &button);
  EXPECT_EQ(layout.hit({545, 360}), &button) << "the icon belongs to the button";
  EXPECT_EQ(layout.hit({100, 600}), &backdrop) << "a panel takes the press, so nothing below it does";
  EXPECT_EQ(layout.hit({1200, 20}), &backdrop) << "the cash display lets presses through";
  EXPECT_EQ(layout.hit({50, 50}), &backdrop) << "a text without a panel is not a control";
  backdrop.setActive(false);
  layout.compute(*tw.world, {1280, 720});
  EXPECT_EQ(layout.hit({100, 600}), nullptr);
}

TEST_F(LayoutTest, LaterObjectsLieOnTopOfEarlierOnes) {
  md::SceneObject& first = rect("First", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  first.add<md::Panel>();
  md::SceneObject& second = rect("Second", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  second.add<md::Panel>();
  layout.compute(*tw.world, {1280, 720});
  // Fatal, because the next line indexes the second element.
  ASSERT_EQ(layout.elements().size(), 2u);
  EXPECT_EQ(layout.elements()[1].object, &second);
  EXPECT_EQ(layout.hit({640, 360}), &second);
  // x 550 lies inside First (540 to 740) but left of Second (590 to 690).
  EXPECT_EQ(layout.hit({640 - 90, 360}), &first);
}

}  // namespace

namespace {

TEST_F(LayoutTest, AHigherLayerIsDrawnOverAndTakesPressesBeforeObjectsMadeAfterIt) {
  // The pause panel covers the screen on a layer of its own; a vehicle's button is made later.
  md::SceneObject& pause = rect("PausePanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
  pause.get<md::UIRect>()->layer = 10;
  pause.add<md::Panel>();
  md::SceneObject& resume = rect("Resume", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50}, &pause);
  resume.add<md::Button>();
  md::SceneObject& car = tw.world->createObject("Car");
  // The car has no UIRect, so this button hangs from the whole window: x 550 to 730 and y 644 to
  // 700, around the press at (640, 690) below.
  md::SceneObject& trunk = rect("TrunkButton", {0.5f, 1}, {0.5f, 1}, {0, -20}, {180, 56}, &car);
  trunk.add<md::Panel>();
  trunk.add<md::Button>();

  layout.compute(*tw.world, {1280, 720});
  std::vector<std::string> order;
  for (const md::UiElement& e : layout.elements()) order.push_back(e.object->name());
  // Elements run from back to front, so the button made last comes first here: its layer is below
  // the panel's 10.
  EXPECT_EQ(order, (std::vector<std::string>{"TrunkButton", "PausePanel", "Resume"})) << "children share their parent's layer";
  EXPECT_EQ(layout.hit({640, 690}), &pause) << "the trunk button lies under the panel";
  EXPECT_EQ(layout.hit({640, 360}), &resume);
  // Without the panel the button is pressed again.
  pause.setActive(false);
  layout.compute(*tw.world, {1280, 720});
  EXPECT_EQ(layout.hit({640, 690}), &trunk);
}

}  // namespace
