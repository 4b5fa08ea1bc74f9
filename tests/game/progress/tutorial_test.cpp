// The tutorial panel and its stored dismissal.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/progress/tutorial.h"
#include "progress_test_support.h"
#include "support/test_world.h"

namespace {

using progresstest::CodeScenes;

// Builds a panel and its control, then checks when the panel is hidden. The control reads the
// stored value as the scene is created, so the tests set the store first and need no frame to see
// the result. The second test dismisses the panel and reopens the scene, with the world's store
// carrying the choice across.
void buildTutorialScene(md::World::Batch& b) {
  b.create("Tutorial");
  b.create("TutorialControl").add<game::Tutorial>();
}

TEST(TutorialTest, OnlyAStoredOneHidesThePanel) {
  struct Case {
    std::optional<int32_t> stored;
    bool shown;
  };
  // Hiding depends on the value being exactly 1, not merely non-zero: 2 and -1 still show the
  // panel, as does an absent value, which reads as 0.
  const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, true}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("absent"));
    mdtest::TestWorld tw;
    tw.withGameTypes();
    if (c.stored) tw.store.setInt("tutorialshow", *c.stored);
    md::World::Batch b(tw.make());
    buildTutorialScene(b);
    b.commit();
    md::SceneObject& panel = *tw.world->objectsNamed("Tutorial").front();
    EXPECT_EQ(panel.activeSelf(), c.shown);
    EXPECT_EQ(tw.world->find("TutorialControl")->get<game::Tutorial>()->tutorialshow, c.stored.value_or(0));
    EXPECT_EQ(tw.errors(), 0u);
  }
}

TEST(TutorialTest, DoneStoresTheDismissalAndThePanelHidesFromTheNextScene) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  md::World& w = tw.make();
  CodeScenes scenes(1);
  scenes.set(0, buildTutorialScene);
  w.setSceneSource(&scenes);
  w.openScene(0);
  auto& tutorial = *w.find("TutorialControl")->get<game::Tutorial>();
  tw.frames(1);

  const md::Operation* done = tutorial.type().operation("TutorialDone");
  ASSERT_NE(done, nullptr);
  done->call(tutorial);
  EXPECT_EQ(tutorial.tutorialshow, 1);
  EXPECT_EQ(tw.store.getInt("tutorialshow", 0), 1);
  EXPECT_TRUE(w.find("Tutorial")->activeSelf()) << "the dismiss control hides the panel, not TutorialDone";

  // This builds a new panel and control, so the earlier component's field plays no part and only
  // the stored 1 can hide the panel.
  w.openScene(0);
  EXPECT_FALSE(w.objectsNamed("Tutorial").front()->activeSelf());
}

}  // namespace
