// NavMeshAgent and NavMeshSurface inside an engine: the mesh is built on the first
// frame from a content file, agents follow the game's calls and field writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_system.h"

namespace sky {
namespace {

// Runs agents in a real engine over a small yard and checks where they end up after a stretch of
// simulated time. The fixture writes the yard's source file and opens an empty scene; a test then
// adds a surface and agents and steps one frame, which builds the mesh and puts the agents on it.
// Destinations given after that frame are followed by the frames that come next. Failures show in
// return values and in the log, which the tests search for the message.
constexpr double kDt = 1.0 / 30.0;

// Leaves the height out, so a small gap between the mesh and the ground does not count as
// distance.
float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct NavWorld : ::testing::Test {
  // Declared before the engine that is handed it, so it is built first and destroyed last.
  Log log;
  Engine engine{log};
  std::filesystem::path dir;

  NavWorld() {
    // The fixture's address in the name keeps fixtures alive at the same time in one process
    // apart.
    dir = std::filesystem::temp_directory_path() /
          ("sky_nav_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir / "navmesh");
    // The stream is a temporary: it closes at the end of the statement, so the file is complete
    // before the engine reads it. The box blocks the straight way through the origin.
    std::ofstream(dir / "navmesh" / "yard.json") << R"({"pieces": [
        {"ground": {"size": 40, "cells": 8}},
        {"box": {"min": [-2, 0, -2], "max": [2, 3, 2]}, "walkable": false}]})";
    engine.assets.contentDir = dir.string();
    // Comes before the scene is created; the last test shows what a scene does when this step is
    // left out.
    installNavigation(engine);
    engine.switchScene(engine.createScene("yard"));
  }
  ~NavWorld() override {
    // The scene goes first, while the engine, the log and the content directory still exist.
    engine.unloadScene();
    std::filesystem::remove_all(dir);
  }
  // The fields are set after the component is added but before the next frame, in time for the
  // mesh to be built from them.
  NavMeshSurface* surface(const std::string& mesh = "yard", int capacity = 64) {
    auto* s = engine.scene().createObject("Island")->addComponent<NavMeshSurface>();
    s->mesh = mesh;
    s->capacity = capacity;
    return s;
  }
  // The object stands at its place before it gets the agent, and the next frame puts the agent on
  // the mesh from there. The scene owns the object; the pointer is only borrowed.
  NavMeshAgent* agent(const std::string& name, Vec3 at, float speed = 5.0f) {
    GameObject* g = engine.scene().createObject(name);
    g->transform().setPosition(at);
    auto* a = g->addComponent<NavMeshAgent>();
    a->setSpeed(speed);
    return a;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to whole frames, as the quotient may fall just under one: 0.5 seconds is
    // 15 frames.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) engine.stepFrame(kDt);
  }
};

TEST_F(NavWorld, AgentWalksAroundTheBoxFacingTheWayItGoes) {
  surface();
  NavMeshAgent* a = agent("Roach", {0, 0.5f, -10});
  engine.stepFrame(kDt);  // the mesh is built, the agent placed on it
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().y, 0.0f, 0.25f);
  ASSERT_TRUE(a->setDestination({0, 0, 10}));
  run(0.5);
  const Vec3 v = a->velocity();
  EXPECT_GT(magnitude(v), 2.0f);
  // Both vectors have length 1, so 0.9 allows about 26 degrees between facing and moving.
  EXPECT_GT(dot(a->transform().forward(), normalized(Vec3(v.x, 0, v.z))), 0.9f);
  // The way round the box is a little over 20 units, some 4 seconds at speed 5; the rest is slack
  // for speeding up and braking.
  run(6.0);
  EXPECT_LT(flat(a->transform().position(), {0, 0, 10}), 0.2f);
  EXPECT_LT(a->remainingDistance(), 0.2f);
}

TEST_F(NavWorld, PatrolPatternReachesItsWayPoint) {
  // As a patrol does every frame: set the way point, then ask whether it is reached.
  surface();
  NavMeshAgent* a = agent("Roach", {-15, 0, -15}, 10.0f);
  a->setStoppingDistance(3.0f);
  engine.stepFrame(kDt);
  const Vec3 wayPoint{15, 0, -15};
  int framesToArrive = -1;
  for (int i = 0; i < 300 && framesToArrive < 0; ++i) {
    a->setDestination(wayPoint);
    // Asked right after the destination is set, before a frame has run. A distance of 0 while the
    // path is still unplanned would count as arrival at frame 0 and fail the lower bound below.
    if (a->remainingDistance() < a->stoppingDistance()) framesToArrive = i;
    engine.stepFrame(kDt);
  }
  ASSERT_GT(framesToArrive, 60);  // 27 units at 10 per second, braking at the end
  EXPECT_LT(framesToArrive, 150);
  // One more frame ran after the arrival was seen. At 10 per second it covers at most 0.33 units,
  // so the agent should stand only slightly inside its 3.
  EXPECT_GT(flat(a->transform().position(), wayPoint), 2.6f);
}

TEST_F(NavWorld, DisabledAgentStandsStill) {
  surface();
  NavMeshAgent* a = agent("Roach", {-10, 0, 10});
  engine.stepFrame(kDt);
  a->setDestination({10, 0, 10});
  run(0.5);
  a->setEnabled(false);
  const Vec3 at = a->transform().position();
  const float remaining = a->remainingDistance();
  // Zero at once, without a frame in between.
  EXPECT_EQ(a->velocity(), Vec3(0.0f));
  run(1.0);
  EXPECT_EQ(a->transform().position(), at);
  EXPECT_EQ(a->remainingDistance(), remaining);
  EXPECT_FALSE(a->setDestination({0, 0, -10}));
  // A disabled agent gives up its place in the crowd, though the component still answers with its
  // last remaining distance.
  EXPECT_EQ(engine.scene().system<NavSystem>()->crowd()->size(), 0);
  a->setEnabled(true);  // placed again where it stands, with no destination
  run(0.5);
  EXPECT_LT(flat(a->transform().position(), at), 0.05f);
  EXPECT_EQ(engine.scene().system<NavSystem>()->crowd()->size(), 1);
}

TEST_F(NavWorld, FieldWritesDriveTheAgent) {
  surface();
  NavMeshAgent* a = agent("Roach", {-10, 0, -10});
  engine.stepFrame(kDt);
  // An empty string means the write succeeded.
  EXPECT_EQ(writeField(*a, "destination", Json::array({10, 0, -10}), nullptr), "");
  EXPECT_EQ(writeField(*a, "speed", 2.0, nullptr), "");
  run(2.0);
  EXPECT_NEAR(readField(*a, "velocity", nullptr)->at(0).get<float>(), 2.0f, 0.05f);
  // Of 20 units, 2 seconds at speed 2 cover 4 and leave 16; the tolerance takes in the time spent
  // speeding up.
  EXPECT_NEAR(readField(*a, "remainingDistance", nullptr)->get<float>(), 16.0f, 0.5f);
  // The outer array is the argument list, the inner one the position. The destination survives the
  // warp, so the agent walks the last unit by itself.
  EXPECT_EQ(callOperation(*a, "Warp", Json::array({Json::array({9, 0, -10})}), nullptr), "");
  run(1.0);
  EXPECT_LT(flat(a->transform().position(), {10, 0, -10}), 0.2f);
}

TEST_F(NavWorld, MovingTheObjectWarpsTheAgent) {
  surface();
  NavMeshAgent* a = agent("Roach", {-10, 0, -10});
  engine.stepFrame(kDt);
  a->transform().setPosition({12, 1, 12});  // a spawner places it
  // The agent has to take over the new place here, not pull the object back to where it stood.
  engine.stepFrame(kDt);
  EXPECT_LT(flat(a->transform().position(), {12, 0, 12}), 0.01f);
  EXPECT_NEAR(a->transform().position().y, 0.0f, 0.25f);
}

TEST_F(NavWorld, PausedGameMovesNoAgent) {
  surface();
  NavMeshAgent* a = agent("Roach", {-10, 0, -10});
  engine.stepFrame(kDt);
  a->setDestination({10, 0, -10});
  // Frames go on but no game time passes. The destination was accepted before the pause and must
  // still hold after it.
  engine.time.timeScale = 0.0f;
  const Vec3 at = a->transform().position();
  run(1.0);
  EXPECT_EQ(a->transform().position(), at);
  engine.time.timeScale = 1.0f;
  run(1.0);
  EXPECT_GT(flat(a->transform().position(), at), 2.0f);
}

TEST_F(NavWorld, DestroyedAgentLeavesTheCrowd) {
  surface();
  NavMeshAgent* a = agent("Roach", {-10, 0, -10});
  agent("Other", {10, 0, 10});
  engine.stepFrame(kDt);
  Crowd* crowd = engine.scene().system<NavSystem>()->crowd();
  ASSERT_EQ(crowd->size(), 2);
  engine.scene().destroy(&a->gameObject());
  // The removal is checked after a frame, and in both the crowd and the system's own list. The
  // agent pointer must not be used from here on.
  engine.stepFrame(kDt);
  EXPECT_EQ(crowd->size(), 1);
  EXPECT_EQ(engine.scene().system<NavSystem>()->agentCount(), 1);
}

TEST_F(NavWorld, FullCrowdLeavesLateAgentsStanding) {
  surface("yard", 2);
  agent("A", {-10, 0, -10});
  agent("B", {-8, 0, -10});
  // Last to be created, so it is the one that finds no place.
  NavMeshAgent* c = agent("C", {-6, 0, -10});
  engine.stepFrame(kDt);
  EXPECT_TRUE(log.contains("the crowd is full (2 agents); \"C\" stands still"));
  EXPECT_FALSE(c->setDestination({10, 0, 10}));
  EXPECT_FALSE(c->isOnNavMesh());
}

TEST_F(NavWorld, AgentsCreatedOffTheMeshSnapToItOrAreRefused) {
  surface();
  NavMeshAgent* above = agent("Above", {5, 9, 5});    // high over the yard
  NavMeshAgent* aside = agent("Aside", {23, 0, 5});   // beyond its edge
  NavMeshAgent* away = agent("Away", {300, 0, 300});  // nowhere near
  engine.stepFrame(kDt);
  for (NavMeshAgent* a : {above, aside}) {
    EXPECT_TRUE(a->isOnNavMesh()) << a->gameObject().name();
    // On the ground itself, not on the mesh's voxel-rounded heights.
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-4f) << a->gameObject().name();
  }
  EXPECT_NEAR(above->transform().position().x, 5.0f, 0.01f);
  EXPECT_LT(aside->transform().position().x, 20.0f);
  EXPECT_FALSE(away->isOnNavMesh());
  EXPECT_TRUE(
      log.contains("\"Away\" at (300.000000, 0.000000, 300.000000) is off the navigation mesh"));
  // The refused agent takes up no place in the crowd.
  EXPECT_EQ(engine.scene().system<NavSystem>()->crowd()->size(), 2);
  EXPECT_FALSE(away->setDestination({0, 0, 10}));
  run(0.5);
  // Its object is left exactly where it was put, not dragged to the nearest ground.
  EXPECT_EQ(away->transform().position(), Vec3(300, 0, 300));
}

TEST_F(NavWorld, MissingSurfaceOrMeshIsReportedAndNothingMoves) {
  NavMeshAgent* a = agent("Roach", {-10, 0, -10});
  run(0.5);
  EXPECT_TRUE(log.contains("scene \"yard\" has no NavMeshSurface"));
  EXPECT_FALSE(a->setDestination({10, 0, 10}));
  surface("../secrets");
  // This build is asked for through the component's operation, the next one through the system.
  // Either failure is logged and leaves the agent off the mesh.
  callOperation(*engine.scene().findComponent<NavMeshSurface>(), "Rebuild", Json::array(), nullptr);
  EXPECT_TRUE(log.contains("navigation mesh name \"../secrets\" is not a plain name"));
  engine.scene().findComponent<NavMeshSurface>()->mesh = "nowhere";
  engine.scene().system<NavSystem>()->build();
  EXPECT_TRUE(log.contains("navmesh/nowhere.json: cannot be read"));
  EXPECT_FALSE(a->isOnNavMesh());
}

TEST_F(NavWorld, AgentWithoutNavigationSaysSo) {
  Log otherLog;
  // A second engine on which navigation is never installed, with its own log so that the fixture's
  // messages cannot satisfy the check.
  Engine bare{otherLog};
  bare.switchScene(bare.createScene("bare"));
  GameObject* g = bare.scene().createObject("Roach");
  auto* a = g->addComponent<NavMeshAgent>();
  bare.stepFrame(kDt);
  EXPECT_TRUE(otherLog.contains("this scene has no navigation"));
  EXPECT_FALSE(a->setDestination({1, 0, 1}));
  // The fixture's destructor unloads only its own engine's scene.
  bare.unloadScene();
}

}  // namespace
}  // namespace sky
