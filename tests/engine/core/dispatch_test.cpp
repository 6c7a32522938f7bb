// What the frame loop walks: a component type's steps are found from what it overrides,
// and transform change stamps tell a system what moved since it last looked.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"
#include "engine/core/walk_ahead.h"

namespace sky {
namespace {

class OnlyFrame : public Component {
  SKY_COMPONENT(OnlyFrame)
  void onFrame() override {}  // private, as SKY_COMPONENT leaves it
};
class GuiAndPhysics : public Component {
  SKY_COMPONENT(GuiAndPhysics)
 public:
  void onGui() override {}
  void onPhysicsStep() override {}
};
class Inherits : public GuiAndPhysics {
  SKY_COMPONENT(Inherits)
};
class HearsTriggers : public Component {
  SKY_COMPONENT(HearsTriggers)
  void onTriggerExit(Collider&) override {}
};
class Nothing : public Component {
  SKY_COMPONENT(Nothing)
};

static_assert(Component::stepsOf<OnlyFrame>() == kFrameStep);
static_assert(Component::stepsOf<GuiAndPhysics>() == (kGuiStep | kPhysicsStep));
static_assert(Component::stepsOf<Inherits>() == (kGuiStep | kPhysicsStep));
static_assert(Component::stepsOf<HearsTriggers>() == kTriggerExitEvents);
static_assert(Component::stepsOf<Nothing>() == 0);

// Counts its frames; the list of frame steps holds it whatever else it overrides.
class Counter : public Component {
  SKY_COMPONENT(Counter)
 public:
  int frames = 0, afters = 0;
  void onFrame() override { ++frames; }
  void onAfterUpdate() override { ++afters; }
};

TEST(Dispatch, StepsComeFromTheTypeAndObjectsKnowWhatTheirComponentsHear) {
  Log log;
  Engine engine(log);
  engine.registry.add<Counter>();
  engine.switchScene(engine.createScene("s"));
  GameObject* g = engine.scene().createObject("g");
  auto* byType = g->addComponent<Counter>();
  auto* byName = static_cast<Counter*>(g->attach(engine.registry.create("Counter")));
  // Attached without its type known: every step, the safe default.
  Component* plain = g->attach(std::make_unique<Nothing>());
  EXPECT_EQ(byType->steps(), kFrameStep | kAfterUpdateStep);
  EXPECT_EQ(byName->steps(), kFrameStep | kAfterUpdateStep);
  EXPECT_EQ(plain->steps(), kAllSteps);
  EXPECT_TRUE(g->componentSteps() & kTriggerEvents);
  GameObject* quiet = engine.scene().createObject("quiet");
  quiet->addComponent<Nothing>();
  EXPECT_FALSE(quiet->componentSteps() & kTriggerEvents);
  for (int i = 0; i < 3; ++i) engine.stepFrame(0.02);
  EXPECT_EQ(byType->frames, 3);  // the first frame runs first runs, then frames
  EXPECT_EQ(byName->afters, 3);
  engine.unloadScene();
}

// Systems walk their lists with forEachAhead, which reads items ahead of the one visited:
// a visit that appends must not see the new items, one that shortens the list must stop
// the walk at its new end.
TEST(Dispatch, WalkAheadVisitsTheItemsThereWereAndStopsWhenTheListShrinks) {
  Log log;
  Engine engine(log);
  engine.switchScene(engine.createScene("s"));
  std::vector<Component*> items;
  for (int i = 0; i < 20; ++i)
    items.push_back(engine.scene().createObject("g")->addComponent<Nothing>());
  items[3] = nullptr;
  std::vector<Component*> seen;
  forEachAhead(items, [&](Component* c) {
    seen.push_back(c);
    if (seen.size() == 2) items.push_back(items[0]);  // waits for the next walk
  });
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen[3], nullptr);
  seen.clear();
  forEachAhead(items, [&](Component* c) {
    seen.push_back(c);
    if (seen.size() == 5) items.resize(7);
  });
  EXPECT_EQ(seen.size(), 7u);
  engine.unloadScene();
}

TEST(TransformStamps, ChangeWithTheTransformOrAnyParentOnly) {
  Log log;
  Engine engine(log);
  engine.switchScene(engine.createScene("s"));
  Scene& s = engine.scene();
  Transform& root = s.createObject("root")->transform();
  Transform& child = s.createObject("child", &root)->transform();
  Transform& sibling = s.createObject("sibling", &root)->transform();
  const uint64_t before = child.changeStamp(), inRoot = child.changeStamp(&root);

  sibling.setLocalPosition({1, 0, 0});
  EXPECT_EQ(child.changeStamp(), before);
  root.setPosition({0, 2, 0});
  const uint64_t moved = child.changeStamp();
  EXPECT_GT(moved, before);
  EXPECT_EQ(child.changeStamp(&root), inRoot);  // unchanged in its parent
  child.setLocalRotation(fromEuler(0, 30, 0));
  EXPECT_GT(child.changeStamp(&root), inRoot);
  EXPECT_GT(child.changeStamp(), moved);
  const uint64_t placed = child.changeStamp();
  child.setParent(&sibling);
  EXPECT_GT(child.changeStamp(), placed);
  engine.unloadScene();
}

// The subtree stamp: what is below a transform, and what systems read from its objects,
// but not where the whole subtree is.
TEST(TransformStamps, SubtreeStampsChangeWithWhatIsBelowNotWithTheirOwnPlacement) {
  Log log;
  Engine engine(log);
  engine.switchScene(engine.createScene("s"));
  Scene& s = engine.scene();
  GameObject* body = s.createObject("body");
  GameObject* part = s.createObject("part", &body->transform());
  GameObject* other = s.createObject("other");
  Transform& b = body->transform();
  struct Change {
    const char* what;
    std::function<void()> make;
    bool changesBody;
  };
  const Change changes[] = {
      {"the body moves",
       [&] {
         b.setPosition({1, 2, 3});
       },
       false},
      {"the body is scaled",
       [&] {
         b.setLocalScale({2, 2, 2});
       },
       false},
      {"a part moves in it",
       [&] {
         part->transform().setLocalPosition({0, 1, 0});
       },
       true},
      {"a part's layer", [&] { part->setLayer(9); }, true},
      {"the same layer again", [&] { part->setLayer(9); }, false},
      {"the body's own layer", [&] { body->setLayer(3); }, true},
      {"a component added", [&] { part->addComponent<Nothing>(); }, true},
      {"a field written",
       [&] { writeField(*part->getComponent<Nothing>(), "enabled", Json(true), nullptr); }, true},
      {"another object moves",
       [&] {
         other->transform().setPosition({5, 0, 0});
       },
       false},
      {"a part leaves", [&] { part->transform().setParent(&other->transform()); }, true},
      {"the part moves elsewhere",
       [&] {
         part->transform().setLocalPosition({0, 2, 0});
       },
       false},
  };
  for (const Change& c : changes) {
    const uint64_t was = b.subtreeStamp();
    c.make();
    EXPECT_EQ(b.subtreeStamp() != was, c.changesBody) << c.what;
  }
  EXPECT_GT(other->transform().subtreeStamp(), 0u);  // it has the part now
  engine.unloadScene();
}

}  // namespace
}  // namespace sky
