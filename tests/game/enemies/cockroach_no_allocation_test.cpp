// Animators running the cockroach step and pose their parts without allocating.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/enemies/cockroach_animation.h"
#include "tests/support/allocation_counter.h"

using sky::test::gAllocations;

namespace sky {
namespace {

TEST(Animator, SteadyStepAllocatesNothing) {
  Log log;
  Engine engine{log};
  registerAnimComponents(engine.registry);
  cockroach::addController(engine.assets);
  engine.switchScene(engine.createScene("test"));
  std::vector<Animator*> animators;
  for (int i = 0; i < 50; ++i) {
    GameObject* root = engine.scene().createObject("Roach");
    GameObject* body = engine.scene().createObject("body", &root->transform());
    for (const char* leg : {"leg_front_left", "leg_middle_right", "head"})
      engine.scene().createObject(leg, &body->transform());
    root->setActive(false);
    animators.push_back(root->addComponent<Animator>());
    animators.back()->controller = "cockroach";
    root->setActive(true);
  }
  // Set by hand because the loop calls onAfterUpdate directly and no engine frame runs to set it.
  engine.time.deltaTime = 0.02f;
  // Has to come before the count is read: finding the parts belongs to the first call and is not
  // part of the steady step.
  for (Animator* a : animators) a->onAfterUpdate();  // parts found
  const long before = gAllocations.load();
  for (int f = 0; f < 200; ++f)
    for (size_t i = 0; i < animators.size(); ++i) {
      Animator* a = animators[i];
      // Neighbours are always in opposite phases and swap every 20 frames: in frames 0 to 19
      // animator 0 stands and animator 1 walks, from frame 20 the reverse. Walking, standing and
      // the cross-fades are thus all measured.
      a->setFloat("speed", (f / 20 + i) % 2 ? 4.0f : 0.0f);
      if (f % 15 == 0) a->setTrigger("attack");
      a->onAfterUpdate();
    }
  // Read before the scene is unloaded, so that teardown stays outside the measurement.
  EXPECT_EQ(gAllocations.load() - before, 0);
  engine.unloadScene();
}

}  // namespace
}  // namespace sky
