// The benchmark world, built twice from one description: once through PhysicsWorld and
// once on Bullet alone, with the same bodies, shapes, pairs and settings.
//
// The island: a 256 m height field, 24 static crates, a world-limit trigger around it,
// a hovering helicopter (lift = weight every step) carrying a ground-sensor trigger, and
// 1,000 extra bodies on a grid (boxes, spheres and capsules), dynamic and resting on the
// ground, or kinematic and each walking a small circle above it. Without its triggers the
// island shows the layer's own cost most plainly: then both worlds do the same Bullet work.
//
// The standing island holds instead 500 kinematic capsules at rest on the ground, never
// moved, as a crowd of enemies waiting on their navigation agents; with sensors, each
// carries a trigger sphere on a layer of its own above it, as an enemy carries its aim
// target. What differs on Bullet alone: a kinematic body there is in Bullet's static
// filter group, which keeps it from pairing with the ground at all, and a sensor is a
// body of its own whose ground pairs go through Bullet's narrow phase every step (its
// pair with its own capsule is skipped with setIgnoreCollisionCheck, as shapes of one body
// never pair in ours); the world-limit volume, a sensor too, pairs with every kinematic
// body there. Ours must keep a kinematic body with a trigger paired with the ground (the
// trigger reports what it touches) but gives such pairs no contact points, and leaves
// trigger pairs of which neither body moved as they were, where Bullet alone runs its
// narrow phase on every sensor pair each step: the standing ratios show what that saves,
// not the layer's own cost (the NoTriggers cases show that).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace sky::bench {

constexpr float kDt = 0.02f;
constexpr int kExtraBodies = 1000;
constexpr int kStandingBodies = 500;
constexpr int kSensorLayer = 13;

// What the extra bodies are: dynamic and resting, kinematic and walking circles above
// the ground, kinematic and standing on it, or none at all.
enum class Extras { Dynamic, Walking, Standing, None };

struct ExtraBody {
  ShapeDesc shape;
  bool sensor = false;  // a trigger sphere above the shape
  Vec3 home{0.0f};      // where it starts; kinematic bodies circle around it
  float phase = 0;      // of a kinematic body's circle
};

struct Island {
  std::shared_ptr<HeightFieldData> terrain;
  Vec3 terrainOrigin{-128, 0, -128};
  std::vector<Vec3> crates;  // half size 1.5
  std::vector<ExtraBody> extras;
  bool kinematic = false;
  bool walking = false;  // kinematic bodies are moved every step
  bool triggers = true;  // the world-limit volume and the helicopter's sensor
  float heliMass = 1200;
  Vec3 heliStart{0, 20, 0};
  float groundHeight(float x, float z) const;
};

Island makeIsland(Extras extras, bool triggers = true, bool sensors = false);
// A standing body's sensor, in the body's frame.
ShapeDesc sensorShape();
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
  std::vector<btRigidBody*> extraSensors;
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
