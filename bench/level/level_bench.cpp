// A frame of scene_01 with N cockroaches, through the engine and on Detour's crowd and
// Bullet alone, in the same program on the same world: the engine's navigation mesh
// (one dtNavMesh both crowds walk on), the engine's agent settings, the level's Bullet
// shapes, a kinematic body and its two sensors per cockroach, and the launcher's dot
// ray (the query every frame of the level makes). Walking cockroaches patrol as the game
// makes them (Enemy_AI, a ring of four way points per 24 m square of the island, 3 s at
// each); standing ones have no way points. The raw side runs the same patrol rule. The
// waves are switched off: the level holds exactly N cockroaches, away from the helipad
// (nobody chases). The engine steers agents far from the main camera (at the helipad)
// with less detail, so nearly all of these; the raw side keeps Detour's full steering for
// every agent, as one would use it out of the box.
//
//   BM_Frame/N/walking   each iteration runs one engine frame (0.02 s) and one raw frame,
//                        alternately first; counters ours_us, raw_us, ratio (medians),
//                        us_per_roach (ours), allocs_per_frame and raw_allocs_per_frame
//                        (heap blocks, after 3 s of frames that let the level settle)
//   BM_Memory/N          peak heap bytes per cockroach over placing N cockroaches and
//                        running 50 frames (ours: objects, components, handles, bodies,
//                        agents, animators), counter bytes_per_roach; one cockroach is
//                        placed before counting, so what the level makes once for its
//                        first agent is not counted as the cockroaches'. The crowd's
//                        agent slots are made with the level (its capacity), not counted
//   BM_LevelLoad         scene_01 loaded to its first frame, against the raw set-up of
//                        the same world (the baked navigation mesh read into Detour, a
//                        crowd, the Bullet bodies with their triangle trees built as
//                        Bullet does out of the box; ours reads its trees baked beside the
//                        models; both sides let their worlds go outside the timing);
//                        counters ours_ms, raw_ms, ratio, and ours in parts: build_ms,
//                        activate_ms, frame_ms
// For instruction counts run bench/level/callgrind_ratio.sh: it counts the instructions
// of oursFrame and rawFrame (and, for the case "load", of oursLevelLoad and rawLevelLoad)
// below under valgrind --tool=callgrind. Under the sanitizers
// (the CI build) only the crowds of 100 and 300 run.
//
// The headless runner with 300 walking cockroaches (the waves' own respawn points and
// patrol rings), for its speed against real time:
//   time taskset -c 3 skyswat-sim --scene scene_01 --seconds 60
//     --script bench/level/walking_300.script.json > /dev/null   (one command line)
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <new>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_manager.h"
#include "game/enemies/enemy_ai.h"
#include "game/foundation/identifiers.h"
#include "game/game_registry.h"
#include "game/helicopter/helicopter.h"
#include "game/weapons/missile_shooting.h"

// ---- the heap: blocks counted and live bytes tracked while `counting` is set; ours
// through operator new, Bullet's and Detour's through their allocator hooks -------------
namespace {
std::atomic<bool> counting{false};
long allocations = 0;
long liveBytes = 0, peakBytes = 0;
void track(void* p) {
  if (!p || !counting.load(std::memory_order_relaxed)) return;
  ++allocations;
  liveBytes += long(malloc_usable_size(p));
  peakBytes = std::max(peakBytes, liveBytes);
}
void untrack(void* p) {
  if (p && counting.load(std::memory_order_relaxed)) liveBytes -= long(malloc_usable_size(p));
}
void* countedAlloc(size_t n) {
  void* p = std::malloc(n ? n : 1);
  track(p);
  return p;
}
void countedFree(void* p) {
  untrack(p);
  std::free(p);
}
void* detourAlloc(size_t n, dtAllocHint) { return countedAlloc(n); }
// Before any Bullet or Detour object exists, so every block goes through the same pair.
[[maybe_unused]] const bool hooked = (btAlignedAllocSetCustom(countedAlloc, countedFree),
                                      dtAllocSetCustom(detourAlloc, countedFree), true);
}  // namespace

// The replacements pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = countedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace sky::bench {
namespace {

constexpr double kDt = 0.02;
constexpr float kCell = 24.0f;     // one patrol ring per square of this side
constexpr float kPatrol = 6.0f;    // half side of a ring
constexpr float kKeepOff = 30.0f;  // from the helipad, where the helicopter stands
const glm::vec3 kExtents{2.0f, 4.0f, 2.0f};
const Vec3 kCorners[4] = {
    {kPatrol, 0, kPatrol}, {-kPatrol, 0, kPatrol}, {-kPatrol, 0, -kPatrol}, {kPatrol, 0, -kPatrol}};
// Enemy_AI's patrol: speed, stopping distance, wait at a way point, chase range.
constexpr float kPatrolSpeed = 6.0f, kPatrolStop = 3.0f, kPatrolWait = 3.0f, kChase = 20.0f;

// The ring of the square holding `p`.
int cellOf(Vec3 p) {
  const int i = int(std::floor((p.x + 150) / kCell)), j = int(std::floor((p.z + 150) / kCell));
  return i * 64 + j;
}
Vec3 cellCentre(int cell) {
  return {-150 + (cell / 64 + 0.5f) * kCell, 0, -150 + (cell % 64 + 0.5f) * kCell};
}

Json readJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

AppOptions appOptions() {
  AppOptions o;
  o.headless = true;
  o.registerGame = registerGame;
  o.dataDir = (std::filesystem::temp_directory_path() / "skyswat-bench-level").string();
  return o;
}

// scene_01's text with room in the crowd for `agents` (and the waves off); empty and
// `error` when it cannot be read.
std::string levelText(App& app, int agents, std::string& error) {
  Json level = readJson(app.scenes->loader().contentDir() + "/scenes/scene_01.json");
  if (level.is_discarded()) {
    error = "cannot read scene_01";
    return {};
  }
  for (Json& o : level["objects"]) {
    if (!o.contains("components")) continue;
    for (Json& c : o["components"]) {
      if (c.value("type", "") == "NavMeshSurface")
        c["capacity"] = std::max(c.value("capacity", 512), agents + 64);
      if (c.value("type", "") == "Enemy_RespawnManager") c["enabled"] = false;
    }
  }
  return level.dump();
}

// scene_01 as the game loads it from `text`: the project, then the scene parsed and built.
std::unique_ptr<Scene> buildLevel(App& app, const std::string& text, std::string& error) {
  error = app.scenes->loader().loadProject();
  if (!error.empty()) return nullptr;
  return app.scenes->loader().buildFromText(text, "scene_01.json", "scene_01", error);
}

std::unique_ptr<Scene> buildLevel(App& app, int agents, std::string& error) {
  const std::string text = levelText(app, agents, error);
  return text.empty() ? nullptr : buildLevel(app, text, error);
}

// One cockroach on the raw side: its agent and its bodies (the body and two sensors).
struct RawRoach {
  int agent = -1;
  btRigidBody* body = nullptr;
  btRigidBody* aim = nullptr;
  btRigidBody* hit = nullptr;
  int ring = -1;  // -1: standing
  int wayPoint = 0;
  float timer = 0;
  glm::vec3 target{0.0f};
};

// The same world on Detour's crowd and Bullet alone, as a program using them directly
// would build it: the level's static and dynamic bodies share the engine's shapes; a
// cockroach is a kinematic box with two kinematic sensor bodies riding on it.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape roachBox{btVector3(0.6f, 0.425f, 1.3f)};
  btCompoundShape roachShape;
  btSphereShape aimShape{0.9f};
  btBoxShape hitBox{btVector3(0.75f, 0.5f, 1.45f)};
  btCompoundShape hitShape;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> meshes;
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<RawRoach> roaches;
  std::map<int, std::array<glm::vec3, 4>> rings;  // on the mesh
  glm::vec3 helicopter{0.0f};
  btVector3 rayFrom, rayTo;
  int rayMask = 0;
  bool walking = false;

  btVector3 aimOffset{0, 1, 0};

  RawWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }

  // The template's colliders: the body's box, the aim sphere and the hit box.
  void shapesFrom(GameObject& roach) {
    auto at = [](Vec3 v) { return btVector3(v.x, v.y, v.z); };
    if (auto* box = roach.getComponent<BoxCollider>()) {
      roachBox = btBoxShape(at(box->size() * 0.5f));
      roachShape.addChildShape(btTransform(btQuaternion::getIdentity(), at(box->center())),
                               &roachBox);
    }
    if (Transform* t = roach.transform().find("AutoAimTarget"))
      if (auto* sphere = t->gameObject().getComponent<SphereCollider>()) {
        aimShape = btSphereShape(sphere->radius());
        aimOffset = at(t->localPosition() + sphere->center());
      }
    if (Transform* t = roach.transform().find("HitBox"))
      if (auto* box = t->gameObject().getComponent<BoxCollider>()) {
        hitBox = btBoxShape(at(box->size() * 0.5f));
        hitShape.addChildShape(
            btTransform(btQuaternion::getIdentity(), at(t->localPosition() + box->center())),
            &hitBox);
      }
  }
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  btRigidBody* add(btCollisionShape* shape, const btTransform& t, float mass, int group, int mask,
                   int flags) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = t;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies.back().get();
    b->setCollisionFlags(b->getCollisionFlags() | flags);
    world.addRigidBody(b, group, mask);
    return b;
  }

  // The level's bodies other than the kinematic ones (the cockroaches come separately).
  // `ownMeshes`: triangle meshes get shapes of their own, their trees built here.
  void copyLevel(btDiscreteDynamicsWorld& ours, bool ownMeshes = false) {
    for (int i = 0; i < ours.getNumCollisionObjects(); ++i) {
      btCollisionObject* o = ours.getCollisionObjectArray()[i];
      btRigidBody* rb = btRigidBody::upcast(o);
      if (!rb || rb->isKinematicObject()) continue;
      btCollisionShape* shape = rb->getCollisionShape();
      if (ownMeshes && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
        meshes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh->getMeshInterface(), true));
        shape = meshes.back().get();
      }
      const float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
      const int flags = rb->getCollisionFlags() & (btCollisionObject::CF_STATIC_OBJECT |
                                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
      add(shape, rb->getWorldTransform(), mass, btBroadphaseProxy::DefaultFilter,
          btBroadphaseProxy::AllFilter, flags);
    }
  }

  void init(const dtNavMesh* mesh, int capacity) {
    crowd = dtAllocCrowd();
    crowd->init(capacity, 2.0f, const_cast<dtNavMesh*>(mesh));
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &oa);
    query = dtAllocNavMeshQuery();
    query->init(mesh, 512);
  }

  // The cockroach template's agent (radius, height, acceleration), at the patrol's speed.
  void addRoach(const glm::vec3& at, const btQuaternion& heading, const AgentParams& agent,
                int ring) {
    dtCrowdAgentParams p{};
    p.radius = agent.radius;
    p.height = agent.height;
    p.maxAcceleration = agent.acceleration;
    p.maxSpeed = kPatrolSpeed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    RawRoach r;
    r.agent = crowd->addAgent(&at.x, &p);
    const btTransform t(heading, btVector3(at.x, at.y, at.z));
    const int kin = btCollisionObject::CF_KINEMATIC_OBJECT;
    const int sensor = kin | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const int sg = btBroadphaseProxy::StaticFilter;
    const int sm = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    r.body = add(&roachShape, t, 0, sg, sm, kin);
    r.aim =
        add(&aimShape, t * btTransform(btQuaternion::getIdentity(), aimOffset), 0, sg, sm, sensor);
    r.hit = add(&hitShape, t, 0, sg, sm, sensor);
    r.ring = ring;
    if (ring >= 0 && !rings.count(ring)) {
      auto& points = rings[ring];
      for (int k = 0; k < 4; ++k) {
        const Vec3 want = cellCentre(ring) + kCorners[k] + Vec3(0, at.y, 0);
        dtPolyRef ref = 0;
        query->findNearestPoly(&want.x, &kExtents.x, &filter, &ref, &points[k].x);
      }
    }
    roaches.push_back(r);
  }

  void sendTo(RawRoach& r, const glm::vec3& target) {
    dtPolyRef ref = 0;
    float near[3];
    query->findNearestPoly(&target.x, &kExtents.x, &filter, &ref, near);
    if (ref) crowd->requestMoveTarget(r.agent, ref, near);
    r.target = target;
  }

  // Enemy_AI's rule: nobody is near enough to the helicopter to chase it; a patroller
  // heads for its way point, waits there, then takes the next.
  void frame(float dt) {
    for (RawRoach& r : roaches) {
      const dtCrowdAgent* a = crowd->getAgent(r.agent);
      if (dtVdist(a->npos, &helicopter.x) < kChase || r.ring < 0) continue;
      const glm::vec3& point = rings[r.ring][r.wayPoint];
      if (a->targetState == DT_CROWDAGENT_TARGET_NONE || point != r.target) sendTo(r, point);
      if (dtVdist(a->npos, &r.target.x) < kPatrolStop) {
        r.timer += dt;
        if (r.timer >= kPatrolWait) {
          r.wayPoint = (r.wayPoint + 1) % 4;
          r.timer = 0;
        }
      }
    }
    crowd->update(dt, nullptr);
    if (walking)
      for (RawRoach& r : roaches) {
        const dtCrowdAgent* a = crowd->getAgent(r.agent);
        const btVector3 at(a->npos[0], a->npos[1], a->npos[2]);
        btVector3 flat(a->vel[0], 0, a->vel[2]);
        btTransform t = r.body->getWorldTransform();
        t.setOrigin(at);
        if (flat.length2() > 0.01f)
          t.setRotation(btQuaternion(btVector3(0, 1, 0), std::atan2(flat.x(), flat.z())));
        r.body->setWorldTransform(t);
        r.hit->setWorldTransform(t);
        r.aim->setWorldTransform(t * btTransform(btQuaternion::getIdentity(), aimOffset));
        r.body->activate();
        r.hit->activate();
        r.aim->activate();
      }
    world.stepSimulation(dt, 0, dt);
    btCollisionWorld::ClosestRayResultCallback cb(rayFrom, rayTo);
    cb.m_collisionFilterMask = rayMask;
    world.rayTest(rayFrom, rayTo, cb);
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
};

// The level with N cockroaches placed on a grid over the island, both ways.
struct Level {
  App app{appOptions()};
  std::string error;
  RawWorld raw;
  std::vector<Ref<NavMeshAgent>> agents;
  std::map<int, std::vector<Ref<GameObject>>> rings;  // way point objects per square
  int count = 0;
  bool walking = false;

  Level(int n, bool walk) : count(n), walking(walk) {
    auto scene = buildLevel(app, n, error);
    if (!scene) return;
    app.engine.switchScene(std::move(scene));
    app.frame(kDt);  // the first frame builds the navigation mesh
    Scene& s = app.engine.scene();
    auto* nav = s.system<NavSystem>();
    auto* physics = PhysicsSystem::of(s);
    if (!nav || !nav->mesh() || !physics) {
      error = "scene_01 has no navigation mesh or physics";
      return;
    }
    raw.copyLevel(physics->world().bullet());
    raw.init(nav->mesh()->detour(), n + 64);
    raw.walking = walking;
    if (auto* launcher = s.findComponent<MissileShooting>()) {
      const Vec3 o = launcher->transform().position(), d = launcher->transform().forward();
      const Vec3 e = o + d * MissileShooting::kDotRange;
      raw.rayFrom = btVector3(o.x, o.y, o.z);
      raw.rayTo = btVector3(e.x, e.y, e.z);
      raw.rayMask = int(
          app.engine.layers.mask({Layers::SHOOTABLE, Layers::WALKABLE_SURFACE, Layers::ENEMIES}));
    }
    place(s, *physics, *nav->mesh());
    raw.helicopter = csHellicopter::currentLocation;
    // 3 s: agents placed, paths planned, and the level's resting bodies asleep (Bullet
    // puts a body to sleep after 2 s at rest; its broadphase entry then moves once).
    for (int i = 0; i < 150; ++i) {
      app.frame(kDt);
      raw.frame(float(kDt));
    }
  }

  void place(Scene& s, PhysicsSystem& physics, const NavMesh& mesh) {
    GameObject* roach = s.templateNamed("Cockroach", &error);
    if (!roach) return;
    raw.shapesFrom(*roach);
    const uint32_t ground = app.engine.layers.mask({"Walkable Surface"});
    for (int i = 0; i < 100 && int(agents.size()) < count; ++i)
      for (int j = 0; j < 100 && int(agents.size()) < count; ++j) {
        RaycastHit hit;
        const Vec3 top(-148.5f + i * 3.0f, 80.0f, -148.5f + j * 3.0f);
        if (!physics.raycast(top, Vec3(0, -1, 0), hit, 200, ground, false)) continue;
        const NavPoint p = mesh.nearestPoint(hit.point, {0.3f, 1.0f, 0.3f});
        if (!p.valid() || magnitude(Vec3(p.position.x, 0, p.position.z)) < kKeepOff) continue;
        const Quat q = fromEuler(0, float(i * 37 + j * 11), 0);
        GameObject* copy = s.instantiate(*roach, p.position, q);
        auto* agent = copy->getComponent<NavMeshAgent>();
        agents.push_back(agent->selfRef<NavMeshAgent>());
        const int ring = walking ? cellOf(p.position) : -1;
        if (walking) {
          auto* ai = copy->getComponent<Enemy_AI>();
          if (!ai) {
            error = "the cockroach template has no Enemy_AI";
            return;
          }
          ai->patrolWayPoints = ringOf(s, ring, p.position.y);
        }
        raw.addRoach(p.position, btQuaternion(q.x, q.y, q.z, q.w), agent->params(), ring);
      }
    if (int(agents.size()) < count)
      error = "only " + std::to_string(agents.size()) + " cockroaches placed";
  }

  // The four way points of a square's ring, made when first asked for.
  const std::vector<Ref<GameObject>>& ringOf(Scene& s, int cell, float height) {
    auto& points = rings[cell];
    if (points.empty())
      for (int k = 0; k < 4; ++k) {
        GameObject* g =
            s.createObject("WayPoint " + std::to_string(cell) + "." + std::to_string(k));
        g->transform().setPosition(cellCentre(cell) + kCorners[k] + Vec3(0, height, 0));
        points.push_back(g->selfRef());
      }
    return points;
  }

  [[gnu::noinline]] void oursFrame() { app.frame(kDt); }
  [[gnu::noinline]] void rawFrame() { raw.frame(float(kDt)); }
};

// One level at a time: a larger crowd replaces the last one.
Level* levelFor(int n, bool walking) {
  static std::unique_ptr<Level> level;
  if (!level || level->count != n || level->walking != walking) {
    level.reset();
    level = std::make_unique<Level>(n, walking);
  }
  return level.get();
}

// The input hash a baked mesh file was made for (its header, after the magic).
uint64_t bakedHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  uint64_t h = 0;
  std::memcpy(&h, head + 8, sizeof h);
  return h;
}

double median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// This thread's CPU time: on a shared machine, what the frame itself cost.
struct Clock {
  using time_point = std::chrono::duration<double, std::micro>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(t.tv_sec * 1e6 + t.tv_nsec / 1e3);
  }
};
double microseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

void BM_Frame(benchmark::State& state) {
  const int n = int(state.range(0));
  Level* level = levelFor(n, state.range(1) != 0);
  if (!level->error.empty()) {
    state.SkipWithError(level->error.c_str());
    return;
  }
  std::vector<double> ours, raw;
  long frames = 0, blocks = 0, rawBlocks = 0;
  for (auto _ : state) {
    const bool oursFirst = frames % 2 == 0;
    for (int k = 0; k < 2; ++k) {
      const auto t0 = Clock::now();
      if ((k == 0) == oursFirst) {
        allocations = 0;
        counting = true;
        level->oursFrame();
        counting = false;
        blocks += allocations;
        ours.push_back(microseconds(t0, Clock::now()));
      } else {
        allocations = 0;
        counting = true;
        level->rawFrame();
        counting = false;
        rawBlocks += allocations;
        raw.push_back(microseconds(t0, Clock::now()));
      }
    }
    ++frames;
  }
  const double o = median(ours), r = median(raw);
  state.counters["ours_us"] = o;
  state.counters["raw_us"] = r;
  state.counters["ratio"] = r > 0 ? o / r : 0;
  state.counters["us_per_roach"] = o / n;
  state.counters["allocs_per_frame"] = frames ? double(blocks) / double(frames) : 0;
  state.counters["raw_allocs_per_frame"] = frames ? double(rawBlocks) / double(frames) : 0;
  // How crowded the crowd is: the raw side's agents' neighbours (Detour keeps at most 6)
  // after the last frame. Steering, separation and the broadphase grow with it.
  double neighbours = 0;
  for (const RawRoach& r : level->raw.roaches)
    neighbours += level->raw.crowd->getAgent(r.agent)->nneis;
  state.counters["neighbours"] =
      level->raw.roaches.empty() ? 0 : neighbours / double(level->raw.roaches.size());
}

void BM_Memory(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    App app(appOptions());
    std::string error;
    auto scene = buildLevel(app, n, error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    app.engine.switchScene(std::move(scene));
    app.frame(kDt);
    Scene& s = app.engine.scene();
    GameObject* roach = s.templateNamed("Cockroach", &error);
    auto* nav = s.system<NavSystem>();
    auto* physics = PhysicsSystem::of(s);
    if (!roach || !nav || !nav->mesh() || !physics) {
      state.SkipWithError("scene_01 has no cockroach template, mesh or physics");
      return;
    }
    const uint32_t ground = app.engine.layers.mask({"Walkable Surface"});
    // Cockroaches on a 3 m grid over the island, in order; false when it is full.
    int spot = 0;
    auto placeNext = [&] {
      for (; spot < 100 * 100; ++spot) {
        RaycastHit hit;
        const Vec3 top(-148.5f + (spot / 100) * 3.0f, 80.0f, -148.5f + (spot % 100) * 3.0f);
        if (!physics->raycast(top, Vec3(0, -1, 0), hit, 200, ground, false)) continue;
        const NavPoint p = nav->mesh()->nearestPoint(hit.point, {0.3f, 1.0f, 0.3f});
        if (!p.valid()) continue;
        s.instantiate(*roach, p.position, Quat(1, 0, 0, 0));
        ++spot;
        return true;
      }
      return false;
    };
    // What the level makes once for its first agent (the ground's lookup grid) is the
    // level's, not the cockroaches': one is placed before counting.
    placeNext();
    for (int i = 0; i < 20; ++i) app.frame(kDt);
    liveBytes = peakBytes = 0;
    counting = true;
    int placed = 0;
    while (placed < n && placeNext()) ++placed;
    for (int i = 0; i < 50; ++i) app.frame(kDt);
    counting = false;
    state.counters["bytes_per_roach"] = double(peakBytes) / placed;
    state.counters["live_bytes_per_roach"] = double(liveBytes) / placed;
  }
}

struct LoadTimes {
  double build = 0, activate = 0, frame = 0;  // ms
};

// Ours: scene_01 built from `text` as the game loads it, activated, its first frame run.
// False and `error` when it cannot be built. (Not inlined: callgrind_ratio.sh counts it.)
[[gnu::noinline]] bool oursLevelLoad(App& app, const std::string& text, std::string& error,
                                     LoadTimes& times) {
  const auto t0 = Clock::now();
  auto scene = buildLevel(app, text, error);
  if (!scene) return false;
  const auto tBuilt = Clock::now();
  app.engine.switchScene(std::move(scene));
  const auto tActive = Clock::now();
  app.frame(kDt);
  const auto t1 = Clock::now();
  times = {microseconds(t0, tBuilt) / 1000, microseconds(tBuilt, tActive) / 1000,
           microseconds(tActive, t1) / 1000};
  return true;
}

// The raw set-up of the same world: the baked mesh read into Detour, its crowd, and the
// same bodies in a Bullet world of its own, triangle meshes with their trees built anew
// from the same triangles. Handed out, so that letting it go falls outside the timing as
// ours does.
struct RawLevel {
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<RawWorld> world;  // after the mesh: its crowd goes first
};

[[gnu::noinline]] bool rawLevelLoad(const std::string& baked, uint64_t hash,
                                    btDiscreteDynamicsWorld& level, RawLevel& out,
                                    std::string& error) {
  NavMesh::BakeStatus status;
  std::string detail;
  out.mesh = NavMesh::loadBaked(baked, hash, status, detail);
  if (!out.mesh) {
    error = "no baked mesh of scene_01: " + detail;
    return false;
  }
  out.world = std::make_unique<RawWorld>();
  out.world->copyLevel(level, true);
  out.world->init(out.mesh->detour(), 512);
  return true;
}

void BM_LevelLoad(benchmark::State& state) {
  std::vector<double> ours, raw, built, activated, framed;
  for (auto _ : state) {
    App app(appOptions());
    std::string error;
    // The edited text is made outside the timing: the game reads the file as it is.
    const std::string text = levelText(app, 0, error);
    LoadTimes parts;
    const auto t0 = Clock::now();
    if (text.empty() || !oursLevelLoad(app, text, error, parts)) {
      state.SkipWithError(error.c_str());
      return;
    }
    ours.push_back(microseconds(t0, Clock::now()) / 1000);
    built.push_back(parts.build);
    activated.push_back(parts.activate);
    framed.push_back(parts.frame);
    Scene& s = app.engine.scene();
    auto* nav = s.system<NavSystem>();
    auto* physics = PhysicsSystem::of(s);
    if (!nav || !nav->mesh() || !physics) {
      state.SkipWithError("scene_01 has no navigation mesh or physics");
      return;
    }
    const std::string baked = app.scenes->loader().contentDir() + "/scenes/scene_01.navmesh";
    const uint64_t hash = bakedHash(baked);
    RawLevel rawLevel;
    const auto t2 = Clock::now();
    if (!rawLevelLoad(baked, hash, physics->world().bullet(), rawLevel, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    raw.push_back(microseconds(t2, Clock::now()) / 1000);
  }
  const double o = median(ours), r = median(raw);
  state.counters["ours_ms"] = o;
  state.counters["raw_ms"] = r;
  state.counters["ratio"] = r > 0 ? o / r : 0;
  // Where ours goes: the scene built from its file, activated (bodies, triangle trees),
  // and the first frame (the navigation mesh read, agents placed).
  state.counters["build_ms"] = median(built);
  state.counters["activate_ms"] = median(activated);
  state.counters["frame_ms"] = median(framed);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void frameCases(benchmark::internal::Benchmark* b) {
  for (int walking : {0, 1})
    for (int n : {100, 300, 1000, 3000})
      if (!kSanitized || n <= 300) b->Args({n, walking});
}
void memoryCases(benchmark::internal::Benchmark* b) {
  for (int n : {300, 1000})
    if (!kSanitized || n <= 300) b->Arg(n);
}

BENCHMARK(BM_Frame)
    ->ArgNames({"roaches", "walking"})
    ->Apply(frameCases)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memory)
    ->ArgName("roaches")
    ->Apply(memoryCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(kSanitized ? 1 : 5);

}  // namespace
}  // namespace sky::bench
