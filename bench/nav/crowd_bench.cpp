// Cost of one crowd step (1/60 s) with hundreds of agents on a 200 × 200 ground with
// 16 crates, as on a level full of cockroaches:
//   BM_CrowdPatrol/N  every agent walks between its own random way points;
//   BM_CrowdChase/N   every agent is sent, each frame, towards one moving point;
//   BM_AgentComponents/N  the patrol through NavMeshAgent components and the scene's
//                     NavSystem (transforms written, headings turned).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/crowd.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/test_geometry.h"

namespace sky {
namespace {

// Half the ground's side: addGround() gets 2 * kHalf = 200, so the ground is 200 m wide and
// centred random points stay inside ±98.
constexpr float kHalf = 100.0f;
constexpr float kDt = 1.0f / 60.0f;

// Builds the mesh on the first call and hands out the same one afterwards. Both crowd benchmarks
// call it before their timed loop, so building never counts towards a step.
const NavMesh& level() {
  static std::unique_ptr<NavMesh> mesh = [] {
    NavGeometry g;
    test::addGround(g, 2 * kHalf, 40);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // Crate centres fall at -60, -20, 20 and 60 on each axis: i = 3 gives -60 + 120 = 60. Each
        // box is 8 m wide and 3 m high.
        const float x = -60.0f + 40.0f * i, z = -60.0f + 40.0f * j;
        test::addBox(g, {x - 4, 0, z - 4}, {x + 4, 3, z + 4}, false);
      }
    NavBuildSettings s;
    s.cellSize = 0.4f;
    Log log;
    return NavMesh::build(g, s, log);
  }();
  return *mesh;
}

// Keeps 2 m clear of the ground's edge. Braces evaluate left to right, so x is drawn before z and
// a fixed seed repeats the same points.
glm::vec3 randomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> d(-kHalf + 2, kHalf - 2);
  return {d(rng), 0.0f, d(rng)};
}

// Takes one random point per agent from the caller's generator, so the destinations drawn later
// depend on n as well as on the seed.
std::vector<AgentId> populate(Crowd& crowd, int n, std::mt19937& rng) {
  std::vector<AgentId> agents;
  AgentParams p;
  p.speed = 10.0f;
  p.stoppingDistance = 3.0f;
  for (int i = 0; i < n; ++i) agents.push_back(crowd.add(randomPoint(rng), p));
  return agents;
}

void BM_CrowdPatrol(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Crowd crowd(level(), n);
  std::mt19937 rng(7);
  std::vector<AgentId> agents = populate(crowd, n, rng);
  for (AgentId a : agents) crowd.setDestination(a, randomPoint(rng));
  for (int i = 0; i < 60; ++i) crowd.update(kDt);  // paths planned, everyone walking
  for (auto _ : state) {
    // Picking new way points is part of the measured time. The 3.0f here equals the
    // stoppingDistance set in populate(); change the two together, or agents may halt without
    // being sent on.
    for (AgentId a : agents)
      if (crowd.remainingDistance(a) < 3.0f) crowd.setDestination(a, randomPoint(rng));
    crowd.update(kDt);
  }
  state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdPatrol)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CrowdChase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Crowd crowd(level(), n);
  std::mt19937 rng(11);
  std::vector<AgentId> agents = populate(crowd, n, rng);
  glm::vec3 target{-20.0f, 0.0f, 0.0f};
  float t = 0.0f;
  for (auto _ : state) {
    t += kDt;
    // x swings between -30 and -10 at no more than 10 * 0.5 = 5 m/s, half the agents' speed. With
    // z = 0 the path misses the crates, whose nearest sides lie at z = ±16.
    target.x = -20.0f + 10.0f * std::sin(t * 0.5f);  // a slowly sliding helicopter
    for (AgentId a : agents) crowd.setDestination(a, target);
    crowd.update(kDt);
  }
  state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdChase)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_AgentComponents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Log log;
  Engine engine{log};
  installNavigation(engine);
  engine.switchScene(engine.createScene("bench"));
  NavSystem* nav = engine.scene().system<NavSystem>();
  NavGeometry g;
  test::addGround(g, 2 * kHalf, 40);
  NavBuildSettings settings;
  settings.cellSize = 0.4f;
  // The mesh is built from the ground alone, without the crates of level(), so compare these
  // figures with BM_CrowdPatrol with that in mind.
  nav->setMesh(NavMesh::build(g, settings, log), n);
  std::mt19937 rng(5);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    GameObject* o = engine.scene().createObject("Roach");
    o->transform().setPosition(randomPoint(rng));
    NavMeshAgent* a = o->addComponent<NavMeshAgent>();
    a->setSpeed(10.0f);
    a->setStoppingDistance(3.0f);
    a->setDestination(randomPoint(rng));
    agents.push_back(a);
  }
  // beginFrame() takes no step length and nothing here runs the engine's own loop, so the frame
  // time is set by hand before the first call.
  engine.time.deltaTime = kDt;
  for (int i = 0; i < 60; ++i) nav->beginFrame();
  for (auto _ : state) {
    for (NavMeshAgent* a : agents)
      if (a->remainingDistance() < a->stoppingDistance()) a->setDestination(randomPoint(rng));
    nav->beginFrame();
  }
  state.counters["agents"] = n;
  engine.unloadScene();
}
BENCHMARK(BM_AgentComponents)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
