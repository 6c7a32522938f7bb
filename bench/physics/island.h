// The benchmark world, built twice from one description: once through PhysicsWorld and
// once on Bullet alone, with the same bodies, shapes, pairs and settings.
//
// The island: a 256 m height field, 24 static crates, a world-limit trigger around it,
// a hovering helicopter (lift = weight every step) carrying a ground-sensor trigger, and
// 1,000 extra bodies on a grid (boxes, spheres and capsules), dynamic and resting on the
// ground, or kinematic and each walking a small circle above it. Without its triggers the
// island shows the layer's own cost most plainly: then both worlds do the same Bullet work.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace sky::bench {

constexpr float kDt = 0.02f;
constexpr int kExtraBodies = 1000;

struct ExtraBody {
  ShapeDesc shape;
  Vec3 home{0.0f};  // where it starts; kinematic bodies circle around it
  float phase = 0;  // of a kinematic body's circle
};

struct Island {
  std::shared_ptr<HeightFieldData> terrain;
  Vec3 terrainOrigin{-128, 0, -128};
  std::vector<Vec3> crates;  // half size 1.5
  std::vector<ExtraBody> extras;
  bool kinematic = false;
  bool triggers = true;  // the world-limit volume and the helicopter's sensor
  float heliMass = 1200;
  Vec3 heliStart{0, 20, 0};
  float groundHeight(float x, float z) const;
};

Island makeIsland(bool kinematicExtras, bool triggers = true);
// Where extra body i is at step n of a kinematic run.
Vec3 kinematicSpot(const ExtraBody& e, long step);

// The island through our layer.
struct OursWorld {
  PhysicsWorld world;
  BodyId heli;
  std::vector<BodyId> extras;
  long steps = 0;
  explicit OursWorld(const Island& island);
  void step(const Island& island);
};

// The same island on Bullet alone, as a program using Bullet directly would build it.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* heli = nullptr;
  btRigidBody* sensor = nullptr;
  btTransform sensorLocal;
  std::vector<btRigidBody*> extras;
  long steps = 0;
  explicit RawWorld(const Island& island);
  ~RawWorld();
  void step(const Island& island);
  btRigidBody* add(btCollisionShape* shape, const btTransform& t, float mass, int group, int mask,
                   int flags = 0);
};

// Bullet's damping factor per second that gives the engine's drag rule over one step dt:
// (1 - d)^dt = 1 / (1 + drag dt).
float bulletDamping(float drag, float dt);

}  // namespace sky::bench
