// A crowd of walking agents steps without allocating, once every path is planned.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_system.h"

#include "tests/support/allocation_counter.h"

using sky::test::gAllocations;

namespace sky {
namespace {

// Setup and path planning run first, and only then is the allocation counter read, so the
// difference covers nothing but repeated crowd steps.
TEST(NavSystem, SteadyCrowdStepAllocatesNothing) {
  const auto dir = std::filesystem::temp_directory_path() / "sky_nav_alloc";
  std::filesystem::create_directories(dir / "navmesh");
  std::ofstream(dir / "navmesh" / "field.json") << R"({"pieces": [{"ground": {"size": 80}}]})";
  Log log;
  Engine engine{log};
  engine.assets.contentDir = dir.string();
  installNavigation(engine);
  engine.switchScene(engine.createScene("field"));
  engine.scene().createObject("Ground")->addComponent<NavMeshSurface>()->mesh = "field";
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    GameObject* g = engine.scene().createObject("Roach");
    // Ten columns 7 apart and ten rows 2 apart: x runs from -35 to 28 and z from -35 to -17.
    g->transform().setPosition({-35.0f + (i % 10) * 7.0f, 0, -35.0f + (i / 10) * 2.0f});
    agents.push_back(g->addComponent<NavMeshAgent>());
  }
  // Must come before crowd() is used below, because the crowd needs the mesh.
  engine.stepFrame(1.0 / 60);  // builds the mesh
  NavSystem* nav = engine.scene().system<NavSystem>();
  ASSERT_EQ(nav->crowd()->size(), 100);
  for (size_t i = 0; i < agents.size(); ++i)
    agents[i]->setDestination(agents[i]->transform().position() + Vec3(0, 0, 60));
  for (int i = 0; i < 30; ++i) nav->beginFrame();  // paths planned
  const long before = gAllocations.load();
  for (int i = 0; i < 120; ++i) {
    for (NavMeshAgent* a : agents) {
      // Setting an unchanged destination has to be free of allocations too.
      a->setDestination(a->destination());  // as a patrol does every frame
      (void)a->remainingDistance();
    }
    // Stepping the navigation system directly, not through stepFrame, keeps the rest of the engine
    // out of the count.
    nav->beginFrame();
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  // The scene goes first, then the folder its content was loaded from.
  engine.unloadScene();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sky
