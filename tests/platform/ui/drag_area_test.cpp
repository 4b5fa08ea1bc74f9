// A drag area hands each drag started on it to its bound drag operation, in order, with
// the movement; a hidden or switched-off area and an unbound one hand on nothing.
#include "platform/ui/drag_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/input_state.h"
#include "platform/core/player_settings.h"
#include "support/test_world.h"

namespace {

class Swiped : public md::Component {
 public:
  static void describe(md::TypeBuilder<Swiped>& t) { t.dragOp("Swipe", &Swiped::Swipe); }
  void Swipe(const md::DragEvent& e) {
    if (e.delta.x < 0) throw std::runtime_error("no going back");
    moves.push_back(e.delta);
  }
  std::vector<md::Vec2> moves;
};

class DragAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.registry.add<Swiped>("Swiped");
    w = &tw.make();
    target = &w->createObject("Rig").add<Swiped>();
    areaObject = &w->createObject("DragArea");
    area = &areaObject->add<md::DragArea>();
    area->bind(target->object(), *tw.registry.find("Swiped"), "Swipe");
  }
  void dragOn(md::SceneObject& o, float dx, float dy) { w->input().drag(1, {dx, dy}, &o); }

  mdtest::TestWorld tw;
  md::World* w = nullptr;
  Swiped* target = nullptr;
  md::SceneObject* areaObject = nullptr;
  md::DragArea* area = nullptr;
};

TEST_F(DragAreaTest, DragsOnTheAreaReachTheBoundOperationInOrder) {
  dragOn(*areaObject, 3, 4);
  dragOn(*areaObject, 5, -6);
  dragOn(target->object(), 100, 100);  // a drag that started elsewhere is not the area's
  w->frame(1.0f / 60);
  EXPECT_EQ(target->moves, (std::vector<md::Vec2>{{3, 4}, {5, -6}}));
}

TEST_F(DragAreaTest, AHiddenOffOrUnboundAreaHandsOnNothingAndAFaultNamesTheTarget) {
  areaObject->setActive(false);
  dragOn(*areaObject, 1, 1);
  w->frame(1.0f / 60);
  areaObject->setActive(true);
  area->setEnabled(false);
  dragOn(*areaObject, 1, 1);
  w->frame(1.0f / 60);
  EXPECT_TRUE(target->moves.empty());

  area->setEnabled(true);
  dragOn(*areaObject, -1, 0);
  w->frame(1.0f / 60);
  EXPECT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.count("Swiped on 'Rig' failed in Swipe: no going back"), 1u);

  area->binding = {};
  dragOn(*areaObject, 1, 1);
  w->frame(1.0f / 60);
  EXPECT_TRUE(target->moves.empty());
  EXPECT_THROW(area->bind(target->object(), *tw.registry.find("Swiped"), "Press"), std::logic_error);
}

TEST_F(DragAreaTest, ThePlayersDragSensitivityAndInversionScaleEveryDrag) {
  md::PlayerSettings player;
  w->services().playerSettings = &player;
  player.set("camera.dragSensitivity", "2");
  dragOn(*areaObject, 3, 4);
  w->frame(1.0f / 60);
  player.set("camera.invertDrag", "true");
  player.set("camera.dragSensitivity", "0.5");
  dragOn(*areaObject, -8, 2);  // inverted, a drag to the left turns as one to the right did
  w->frame(1.0f / 60);
  EXPECT_EQ(target->moves, (std::vector<md::Vec2>{{6, 8}, {4, -1}}));
  w->services().playerSettings = nullptr;
}

}  // namespace
