// A frame of scene_01 in the middle of a fight: 500 cockroaches standing on the island
// (kinematic bodies, agents, animators), 40 missiles in flight, the launcher searching
// for a mark every frame and placing its dot crosshair, the gun idle.
//
//   BM_CombatFrame         one whole frame (0.02 s: one physics step); counters frame_us
//                          and allocs_per_frame (heap allocations counted over the run)
//   BM_CombatQueries       the weapons' queries of a frame through our layer: the dot
//                          ray (500), the auto-aim ray (100, "AutoAim"), a gun ray (100)
//                          and its 0.5 impact sphere, a missile's 1.0 blast sphere
//   BM_CombatQueriesBullet the same queries on the same Bullet world, called directly
//   BM_CombatStep          our world's step with the scene's bodies (sync, step, write back)
//   BM_CombatStepBullet    the same world stepped by Bullet alone (stepSimulation)
// The share of the frame taken by queries is queries_us / frame_us.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"
#include "game/game_registry.h"
#include "game/weapons/combat_physics.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/shooting_mod.h"
#include "tests/support/allocation_counter.h"

// Heap allocations are counted only while a frame is measured: ours through operator new
// (tests/support/allocation_counter.h), Bullet's through its aligned allocator.
namespace {
// Before any Bullet object exists, so every block goes through the same pair.
const bool bulletCounted =
    (btAlignedAllocSetCustom(sky::test::countedMalloc, sky::test::countedFree),
     sky::test::gCountAllocations = false, true);
}  // namespace

namespace sky::bench {
namespace {

constexpr double kDt = 0.02;
constexpr int kCockroaches = 500;
constexpr int kMissiles = 40;

Json readJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

// As the level test merges them: an object named like one the level holds adds the
// components it lacks (by type) and its children; others are appended.
void merge(Json& into, const Json& extra) {
  for (const Json& o : extra) {
    Json* same = nullptr;
    for (Json& have : into)
      if (o.contains("name") && have.value("name", "") == o["name"]) same = &have;
    if (!same) {
      into.push_back(o);
      continue;
    }
    for (const Json& c : o.value("components", Json::array())) {
      bool present = false;
      for (const Json& h : (*same)["components"]) present |= h["type"] == c["type"];
      if (!present) (*same)["components"].push_back(c);
    }
    if (o.contains("children")) {
      if (!same->contains("children")) (*same)["children"] = Json::array();
      merge((*same)["children"], o["children"]);
    }
  }
}

struct Fight {
  App app;
  PhysicsSystem* physics = nullptr;
  std::string error;

  static AppOptions options() {
    AppOptions o;
    o.headless = true;
    o.registerGame = registerGame;
    o.dataDir = (std::filesystem::temp_directory_path() / "skyswat-bench-combat").string();
    return o;
  }
  Fight() : app(options()) {
    error = app.scenes->loader().loadProject();
    if (!error.empty()) return;
    Json level = readJson(app.scenes->loader().contentDir() + "/scenes/scene_01.json");
    Json rig = readJson(std::string(SKY_SOURCE_DIR) + "/bench/combat/combat_level.json");
    if (level.is_discarded() || rig.is_discarded()) {
      error = "cannot read scene_01 or combat_level.json";
      return;
    }
    merge(level["objects"], rig["objects"]);
    auto scene =
        app.scenes->loader().buildFromText(level.dump(), "scene_01.json", "scene_01", error);
    if (!scene) return;
    app.engine.switchScene(std::move(scene));
    app.frame(kDt);
    Scene& s = app.engine.scene();
    physics = PhysicsSystem::of(s);
    if (!physics) {
      error = "no physics in the app";
      return;
    }
    placeCockroaches(s);
    launchMissiles(s);
    if (auto* mod = s.findComponent<ShootingMod>()) mod->mod = ShootingMod::HOMING_MISSILE_ON;
    for (int i = 0; i < 150; ++i) app.frame(kDt);  // 3 s: agents placed, pools filled
  }

  // On a grid over the island, on the walkable ground under each point.
  void placeCockroaches(Scene& s) {
    GameObject* roach = s.templateNamed("Cockroach", &error);
    if (!roach) return;
    const uint32_t ground = app.engine.layers.mask({Layers::WALKABLE_SURFACE});
    int placed = 0;
    for (int i = 0; i < 60 && placed < kCockroaches; ++i)
      for (int j = 0; j < 60 && placed < kCockroaches; ++j) {
        ShotHit hit;
        const Vec3 top(-90.0f + i * 3.0f, 80.0f, -90.0f + j * 3.0f);
        if (!castShot(s, {top, Vec3(0, -1, 0)}, 200, ground, hit)) continue;
        s.instantiate(*roach, hit.point, fromEuler(0, float(i * 37 + j * 11), 0));
        ++placed;
      }
    if (placed < kCockroaches) error = "only " + std::to_string(placed) + " cockroaches placed";
  }

  // Straight missiles climbing towards points far above, their fuses out of reach.
  void launchMissiles(Scene& s) {
    GameObject* missile = s.templateNamed("Missile", &error);
    if (!missile) return;
    for (int i = 0; i < kMissiles; ++i) {
      const Vec3 at(-40.0f + (i % 8) * 10.0f, 25.0f + (i / 8) * 4.0f, -20.0f + (i % 5) * 8.0f);
      GameObject* copy = s.instantiate(*missile, at, fromEuler(-80, 0, 0));
      auto* m = copy->getComponent<HomingMissile>();
      m->isHomingMissile = false;
      m->targetPosition = at + Vec3(0, 1.0e5f, 0);
      writeField(*m, "timeToExploit", 1.0e6, nullptr);
    }
  }
};

Fight& fight() {
  static Fight f;
  return f;
}

bool ready(benchmark::State& state) {
  if (!fight().error.empty()) {
    state.SkipWithError(fight().error.c_str());
    return false;
  }
  return true;
}

void BM_CombatFrame(benchmark::State& state) {
  if (!ready(state)) return;
  Fight& f = fight();
  sky::test::gAllocations = 0;
  long frames = 0;
  for (auto _ : state) {
    sky::test::gCountAllocations = true;
    f.app.frame(kDt);
    sky::test::gCountAllocations = false;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? double(sky::test::gAllocations) / frames : 0;
  int flying = 0;
  for (auto& o : f.app.engine.scene().objects())
    if (auto* m = o->isTemplate() ? nullptr : o->getComponent<HomingMissile>())
      flying += !m->exploded();
  state.counters["missiles_in_flight"] = flying;
}

// The rays and spheres of one busy frame, aimed into the crowd.
struct QuerySet {
  ShotRay dot{{0, 14, -45}, normalized(Vec3(0, -0.14f, 1))};
  ShotRay gun{{0, 14, -43}, normalized(Vec3(0.05f, -0.2f, 1))};
  uint32_t dotMask, autoAimMask, gunMask;
  Vec3 impact{0, 2, 0}, blast{10, 2, 10};
  explicit QuerySet(const LayerTable& l)
      : dotMask(l.mask({Layers::SHOOTABLE, Layers::WALKABLE_SURFACE, Layers::ENEMIES})),
        autoAimMask(l.mask({Layers::AUTOAIM})),
        gunMask(l.mask({Layers::SHOOTABLE, Layers::WALKABLE_SURFACE, Layers::DINAMIC_OBJECTS})) {}
};

void BM_CombatQueries(benchmark::State& state) {
  if (!ready(state)) return;
  Fight& f = fight();
  Scene& s = f.app.engine.scene();
  QuerySet q(f.app.engine.layers);
  std::vector<Ref<Collider>> found;
  ShotHit hit;
  int hits = 0;
  for (auto _ : state) {
    hits += castShot(s, q.dot, 500, q.dotMask, hit);
    hits += castShot(s, q.dot, 100, q.autoAimMask, hit);
    hits += castShot(s, q.gun, 100, q.gunMask, hit);
    collidersInSphere(s, q.impact, 0.5f, found);
    hits += int(found.size());
    collidersInSphere(s, q.blast, 1.0f, found);
    hits += int(found.size());
  }
  benchmark::DoNotOptimize(hits);
}

void BM_CombatQueriesBullet(benchmark::State& state) {
  if (!ready(state)) return;
  Fight& f = fight();
  btDiscreteDynamicsWorld& w = f.physics->world().bullet();
  QuerySet q(f.app.engine.layers);
  auto ray = [&](const ShotRay& r, float length, uint32_t mask) {
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const Vec3 e = r.origin + r.direction * length;
    btCollisionWorld::ClosestRayResultCallback cb(from, btVector3(e.x, e.y, e.z));
    cb.m_collisionFilterMask = int(mask);
    w.rayTest(from, cb.m_rayToWorld, cb);
    return cb.hasHit() ? 1 : 0;
  };
  struct Count : btCollisionWorld::ContactResultCallback {
    int n = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      ++n;
      return 0;
    }
  };
  btSphereShape small(0.5f), big(1.0f);
  btCollisionObject probeSmall, probeBig;
  probeSmall.setCollisionShape(&small);
  probeBig.setCollisionShape(&big);
  probeSmall.getWorldTransform().setOrigin(btVector3(q.impact.x, q.impact.y, q.impact.z));
  probeBig.getWorldTransform().setOrigin(btVector3(q.blast.x, q.blast.y, q.blast.z));
  int hits = 0;
  for (auto _ : state) {
    hits += ray(q.dot, 500, q.dotMask);
    hits += ray(q.dot, 100, q.autoAimMask);
    hits += ray(q.gun, 100, q.gunMask);
    Count a, b;
    w.contactTest(&probeSmall, a);
    w.contactTest(&probeBig, b);
    hits += a.n + b.n;
  }
  benchmark::DoNotOptimize(hits);
}

void BM_CombatStep(benchmark::State& state) {
  if (!ready(state)) return;
  Fight& f = fight();
  for (auto _ : state) f.physics->physicsStep(float(kDt));
}

void BM_CombatStepBullet(benchmark::State& state) {
  if (!ready(state)) return;
  btDiscreteDynamicsWorld& w = fight().physics->world().bullet();
  for (auto _ : state) w.stepSimulation(btScalar(kDt), 0, btScalar(kDt));
}

BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_CombatQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatQueriesBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_CombatStepBullet)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace sky::bench
