// Our physics layer against Bullet alone, in the same program, on the same island
// (island.h): one step with 1,000 extra bodies, and batches of 256 ray casts and overlap
// spheres.
//
// Every benchmark runs ours and raw Bullet alternately (order swapped each iteration) and
// reports the median time of each and their ratio (counters ours_us, raw_us, ratio).
// Targets: ratio <= 1.15 for steps, <= 1.10 for queries. For instruction counts instead
// of times, run callgrind_ratio.sh: it counts the instructions of the functions
// ours*/raw* below under valgrind --tool=callgrind.
//
//   BM_StepDynamic        1,000 dynamic bodies resting on the terrain, kept awake
//   BM_StepDynamicAsleep  the same, left to fall asleep as Bullet decides
//   BM_StepKinematic      1,000 kinematic bodies each moved every step
//   BM_Step*NoTriggers    the same without the world-limit volume and the sensor
//   BM_StepStanding       500 kinematic capsules standing still on the terrain
//   BM_StepStandingSensors  the same, each carrying a trigger sphere (island.h)
//   BM_StepIslandOnly     the island without extra bodies, the floor of the others
//   BM_Raycast / BM_RaycastAlong / BM_RaycastAll / BM_OverlapSphere   on the awake dynamic
//   island (BM_RaycastAlong: the nearest hit along a row of bodies)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/physics/island.h"

namespace sky::bench {
namespace {

struct Worlds {
  Island island;
  std::unique_ptr<OursWorld> ours;
  std::unique_ptr<RawWorld> raw;
};

void keepAwake(btDiscreteDynamicsWorld& w) {
  for (int i = 0; i < w.getNumCollisionObjects(); ++i)
    if (btRigidBody* b = btRigidBody::upcast(w.getCollisionObjectArray()[i]))
      if (!b->isStaticOrKinematicObject()) b->forceActivationState(DISABLE_DEACTIVATION);
}

std::unique_ptr<Worlds> build(Extras extras, bool awake, bool triggers = true,
                              bool sensors = false) {
  auto w = std::make_unique<Worlds>();
  w->island = makeIsland(extras, triggers, sensors);
  w->ours = std::make_unique<OursWorld>(w->island);
  w->raw = std::make_unique<RawWorld>(w->island);
  if (awake) {
    keepAwake(w->ours->world.bullet());
    keepAwake(w->raw->world);
  }
  for (int i = 0; i < 200; ++i) {  // 4 s: the dynamic bodies settle (and may fall asleep)
    w->ours->step(w->island);
    w->raw->step(w->island);
  }
  return w;
}

Worlds& dynamicAwake() {
  static auto w = build(Extras::Dynamic, true);
  return *w;
}
Worlds& dynamicAsleep() {
  static auto w = build(Extras::Dynamic, false);
  return *w;
}
Worlds& kinematic() {
  static auto w = build(Extras::Walking, false);
  return *w;
}
Worlds& dynamicNoTriggers() {
  static auto w = build(Extras::Dynamic, true, false);
  return *w;
}
Worlds& kinematicNoTriggers() {
  static auto w = build(Extras::Walking, false, false);
  return *w;
}
Worlds& standing() {
  static auto w = build(Extras::Standing, false);
  return *w;
}
Worlds& standingSensors() {
  static auto w = build(Extras::Standing, false, true, true);
  return *w;
}
Worlds& islandOnly() {
  static auto w = build(Extras::None, false);
  return *w;
}

// ---- the measured work, kept out of line so callgrind can name it ----

__attribute__((noinline)) void oursStep(Worlds& w) { w.ours->step(w.island); }
__attribute__((noinline)) void rawStep(Worlds& w) { w.raw->step(w.island); }

constexpr int kQueries = 256;

struct Probe {
  Vec3 from;  // a ray's origin, or a sphere's centre
};

const std::vector<Probe>& probes() {
  static const std::vector<Probe> p = [] {
    std::vector<Probe> out;
    uint32_t seed = 12345;
    auto next = [&] {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) * (1.0f / 16777216.0f);
    };
    for (int i = 0; i < kQueries; ++i)
      out.push_back({Vec3(-48 + 96 * next(), 0, -48 + 96 * next())});
    return out;
  }();
  return p;
}

int hitCountOurs = 0, hitCountRaw = 0;

__attribute__((noinline)) void oursRays(Worlds& w) {
  BodyHit hit;
  int n = 0;
  for (const Probe& p : probes())
    n += w.ours->world.raycast(Vec3(p.from.x, 60, p.from.z), Vec3(0, -1, 0), 200, hit);
  hitCountOurs = n;
}

__attribute__((noinline)) void rawRays(Worlds& w) {
  int n = 0;
  for (const Probe& p : probes()) {
    const btVector3 from(p.from.x, 60, p.from.z), to(p.from.x, -140, p.from.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    w.raw->world.rayTest(from, to, cb);
    n += cb.hasHit();
  }
  hitCountRaw = n;
}

// Rays along the rows of bodies, 1 m above the ground, through ~30 bodies each.
__attribute__((noinline)) void oursRaysAll(Worlds& w) {
  static std::vector<BodyHit> hits;
  int n = 0;
  for (const Probe& p : probes())
    n += w.ours->world.raycastAll(Vec3(-60, 0.6f, p.from.z), Vec3(1, 0, 0), 120, hits);
  hitCountOurs = n;
}

__attribute__((noinline)) void rawRaysAll(Worlds& w) {
  static btCollisionWorld::AllHitsRayResultCallback cb(btVector3(0, 0, 0), btVector3(0, 0, 0));
  int n = 0;
  for (const Probe& p : probes()) {
    const btVector3 from(-60, 0.6f, p.from.z), to(60, 0.6f, p.from.z);
    cb.m_rayFromWorld = from;
    cb.m_rayToWorld = to;
    cb.m_closestHitFraction = 1;
    cb.m_collisionObject = nullptr;
    cb.m_collisionObjects.resize(0);
    cb.m_hitFractions.resize(0);
    cb.m_hitNormalWorld.resize(0);
    cb.m_hitPointWorld.resize(0);
    w.raw->world.rayTest(from, to, cb);
    n += cb.m_collisionObjects.size();
  }
  hitCountRaw = n;
}

// The nearest hit along the same rows, from outside the island: the first body is near
// the start and the rest of the row lies behind it.
__attribute__((noinline)) void oursRaysAlong(Worlds& w) {
  BodyHit hit;
  int n = 0;
  for (const Probe& p : probes())
    n += w.ours->world.raycast(Vec3(-60, 0.6f, p.from.z), Vec3(1, 0, 0), 120, hit);
  hitCountOurs = n;
}

__attribute__((noinline)) void rawRaysAlong(Worlds& w) {
  int n = 0;
  for (const Probe& p : probes()) {
    const btVector3 from(-60, 0.6f, p.from.z), to(60, 0.6f, p.from.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    w.raw->world.rayTest(from, to, cb);
    n += cb.hasHit();
  }
  hitCountRaw = n;
}

__attribute__((noinline)) void oursOverlaps(Worlds& w) {
  static std::vector<ShapeRef> found;
  int n = 0;
  for (const Probe& p : probes())
    n += w.ours->world.overlapSphere(
        Vec3(p.from.x, w.island.groundHeight(p.from.x, p.from.z) + 0.5f, p.from.z), 1.5f, found);
  hitCountOurs = n;
}

// Bullet's own answer to "what touches this sphere": contactTest with a sphere object.
struct Touching : public btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<const btCollisionObject*>* out = nullptr;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    if (std::find(out->begin(), out->end(), o) == out->end()) out->push_back(o);
    return 0;
  }
};

__attribute__((noinline)) void rawOverlaps(Worlds& w) {
  static btSphereShape sphere(1.5f);
  static btCollisionObject probe;
  static std::vector<const btCollisionObject*> found;
  probe.setCollisionShape(&sphere);
  Touching cb;
  cb.probe = &probe;
  cb.out = &found;
  int n = 0;
  for (const Probe& p : probes()) {
    found.clear();
    probe.getWorldTransform().setOrigin(
        btVector3(p.from.x, w.island.groundHeight(p.from.x, p.from.z) + 0.5f, p.from.z));
    w.raw->world.contactTest(&probe, cb);
    n += static_cast<int>(found.size());
  }
  hitCountRaw = n;
}

// ---- paired timing ----

using Clock = std::chrono::steady_clock;

double median(std::vector<double>& v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

template <class Ours, class Raw>
void paired(benchmark::State& state, Worlds& w, Ours ours, Raw raw) {
  std::vector<double> o, r;
  bool oursFirst = true;
  auto timed = [&](auto f) {
    const auto t0 = Clock::now();
    f(w);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    if (oursFirst) {
      o.push_back(timed(ours));
      r.push_back(timed(raw));
    } else {
      r.push_back(timed(raw));
      o.push_back(timed(ours));
    }
    oursFirst = !oursFirst;
  }
  const double mo = median(o), mr = median(r);
  state.counters["ours_us"] = mo;
  state.counters["raw_us"] = mr;
  state.counters["ratio"] = mo / mr;
  state.counters["found_ours"] = hitCountOurs;
  state.counters["found_raw"] = hitCountRaw;
}

void BM_StepDynamic(benchmark::State& s) { paired(s, dynamicAwake(), oursStep, rawStep); }
void BM_StepDynamicAsleep(benchmark::State& s) { paired(s, dynamicAsleep(), oursStep, rawStep); }
void BM_StepKinematic(benchmark::State& s) { paired(s, kinematic(), oursStep, rawStep); }
void BM_StepDynamicNoTriggers(benchmark::State& s) {
  paired(s, dynamicNoTriggers(), oursStep, rawStep);
}
void BM_StepKinematicNoTriggers(benchmark::State& s) {
  paired(s, kinematicNoTriggers(), oursStep, rawStep);
}
void BM_StepStanding(benchmark::State& s) { paired(s, standing(), oursStep, rawStep); }
void BM_StepStandingSensors(benchmark::State& s) {
  paired(s, standingSensors(), oursStep, rawStep);
}
void BM_StepIslandOnly(benchmark::State& s) { paired(s, islandOnly(), oursStep, rawStep); }
void BM_Raycast(benchmark::State& s) { paired(s, dynamicAwake(), oursRays, rawRays); }
void BM_RaycastAlong(benchmark::State& s) {
  paired(s, dynamicAwake(), oursRaysAlong, rawRaysAlong);
}
void BM_RaycastAll(benchmark::State& s) { paired(s, dynamicAwake(), oursRaysAll, rawRaysAll); }
void BM_OverlapSphere(benchmark::State& s) { paired(s, dynamicAwake(), oursOverlaps, rawOverlaps); }

BENCHMARK(BM_StepDynamic)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepDynamicAsleep)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_StepKinematic)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepDynamicNoTriggers)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepKinematicNoTriggers)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepStanding)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepStandingSensors)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_StepIslandOnly)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_RaycastAlong)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond)->MinTime(1);

}  // namespace
}  // namespace sky::bench
