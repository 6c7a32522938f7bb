/*
 * Builds one repeatable scene of hills, crates, a hovering helicopter and optional extra bodies,
 * and loads it into two physics worlds, the engine's own and plain Bullet, so that both can be
 * stepped under like conditions. makeIsland() fixes the layout; each world's constructor turns it
 * into bodies, and step() then moves the walkers, holds up the helicopter and advances one kDt.
 * The same Island must be passed to step() as to the constructor, because bodies and descriptions
 * are matched by index. Its height samples must also outlive the Bullet world, which reads them in
 * place.
 */
#include "bench/physics/island.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace sky::bench {

namespace {

// One more sample than cells: (129 - 1) * 2 m makes a ground 256 m on a side.
constexpr int kSamples = 129;  // 128 cells of 2 m
constexpr float kCell = 2.0f;
constexpr float kCrateHalf = 1.5f;
const Vec3 kHeliHalf(1.0f, 0.75f, 2.5f);
const Vec3 kSensorHalf(0.8f, 0.2f, 1.5f);
// Puts the sensor just below the hull: it spans -1.3 to -0.9 in y, while the helicopter's box ends
// at -0.75.
const Vec3 kSensorAt(0, -1.1f, 0);
const Vec3 kLimitHalf(130, 60, 130);
const Vec3 kLimitAt(0, 40, 0);

btVector3 toBtVec(Vec3 v) { return btVector3(v.x, v.y, v.z); }

// Heights stay within ±1.5 m. The terrain samples and the placing of bodies both use this
// function, so they agree without a lookup in the grid.
float hills(float x, float z) { return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.07f); }

// Larger pools leave room for hundreds of touching bodies. Once a pool is full, Bullet by default
// falls back to the heap, which would add to the step's cost.
btDefaultCollisionConstructionInfo pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 8192;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
  return info;
}

// Returns a new shape that the caller must own. Bullet measures a capsule between the centres of
// its end caps, so a height of 1.6 with radius 0.4 becomes 1.6 - 0.8 = 0.8.
btCollisionShape* bulletShape(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Sphere:
      return new btSphereShape(s.radius);
    case ShapeType::Capsule:
      return new btCapsuleShape(s.radius, s.height - 2 * s.radius);
    default:
      return new btBoxShape(toBtVec(s.halfExtents));
  }
}

}  // namespace

float Island::groundHeight(float x, float z) const { return hills(x, z); }

Island makeIsland(Extras extras, bool triggers, bool sensors) {
  Island is;
  is.kinematic = extras == Extras::Walking || extras == Extras::Standing;
  is.walking = extras == Extras::Walking;
  is.triggers = triggers;
  is.terrain = std::make_shared<HeightFieldData>();
  is.terrain->columns = is.terrain->rows = kSamples;
  is.terrain->cellSize = kCell;
  // Rows run along z and columns along x, so sample (r, c) sits at r * columns + c. Bullet's
  // height field expects the same order.
  for (int r = 0; r < kSamples; ++r)
    for (int c = 0; c < kSamples; ++c)
      is.terrain->heights.push_back(
          hills(is.terrainOrigin.x + c * kCell, is.terrainOrigin.z + r * kCell));
  for (int i = 0; i < 24; ++i) {
    // 0.2618 rad is about 15 degrees, so 24 crates close the circle, at distances of 70, 78 and 86
    // m in turn.
    const float a = i * 0.2618f, d = 70 + 8 * (i % 3);
    const float x = d * std::cos(a), z = d * std::sin(a);
    is.crates.push_back(Vec3(x, is.groundHeight(x, z) + kCrateHalf, z));
  }
  const int count = extras == Extras::None       ? 0
                    : extras == Extras::Standing ? kStandingBodies
                                                 : kExtraBodies;
  // A 32 x 32 grid, 3 m apart, cut to `count`, away from the helicopter's column.
  for (int i = 0; i < 32 * 32 && static_cast<int>(is.extras.size()) < count; ++i) {
    const float x = -46.5f + 3.0f * (i % 32), z = -46.5f + 3.0f * (i / 32);
    // Drops the four grid points at x, z = ±1.5. The loop counts bodies rather than points, so
    // skipped ones are made up further on, up to 32 * 32 - 4 = 1020 bodies.
    if (std::fabs(x) < 4 && std::fabs(z) < 4) continue;
    ExtraBody e;
    float half = 0.5f;
    switch (extras == Extras::Standing ? 2 : i % 3) {
      case 0:
        e.shape = ShapeDesc::box(Vec3(0.5f));
        break;
      case 1:
        e.shape = ShapeDesc::sphere(0.5f);
        break;
      default:
        e.shape = ShapeDesc::capsule(0.4f, 1.6f);
        half = 0.8f;
        break;
    }
    // Standing bodies sink 2 cm into the ground, as resting bodies do.
    const float lift = extras == Extras::Walking    ? 1.8f
                       : extras == Extras::Standing ? -0.02f
                                                    : 0.3f;
    // The centre is ground height plus half the body's height plus lift: a standing capsule gets
    // 0.8 - 0.02 = 0.78 m. Walkers start 1.8 m clear, enough for their level circles, as the
    // ground changes by only some 5 cm over 0.5 m.
    e.home = Vec3(x, is.groundHeight(x, z) + half + lift, z);
    e.phase = 0.37f * i;
    e.sensor = sensors && extras == Extras::Standing;
    is.extras.push_back(e);
  }
  return is;
}

ShapeDesc sensorShape() {
  return ShapeDesc::sphere(0.9f).at(Vec3(0, 0.2f, 0)).trigger().onLayer(kSensorLayer);
}

// Depends on the step number alone, so both worlds put a walker in the same place at the same step
// and no error builds up. The circle has a radius of 0.5 m and takes about 126 steps.
Vec3 kinematicSpot(const ExtraBody& e, long step) {
  const float a = e.phase + 0.05f * static_cast<float>(step);
  return e.home + Vec3(0.5f * std::cos(a), 0, 0.5f * std::sin(a));
}

// Bullet scales velocity by (1 - damping)^dt each step; this solves for the damping that makes the
// factor 1 / (1 + drag * dt). Drag 0.05 at 1/60 s gives about 0.0488. The dt must be the step
// really used, and not zero.
float bulletDamping(float drag, float dt) { return 1 - std::pow(1 / (1 + drag * dt), 1 / dt); }

// ---------------------------------------------------------------- ours

OursWorld::OursWorld(const Island& is) {
  BodyDesc ground;
  ground.motion = Motion::Static;
  ground.position = is.terrainOrigin;
  ground.shapes.push_back(ShapeDesc::heightFieldOf(is.terrain));
  world.addBody(ground);
  for (Vec3 c : is.crates) {
    BodyDesc d;
    d.motion = Motion::Static;
    d.position = c;
    d.shapes.push_back(ShapeDesc::box(Vec3(kCrateHalf)));
    world.addBody(d);
  }
  if (is.triggers) {
    BodyDesc limit;
    limit.motion = Motion::Static;
    limit.position = kLimitAt;
    limit.shapes.push_back(ShapeDesc::box(kLimitHalf).trigger());
    world.addBody(limit);
  }

  BodyDesc heliDesc;
  heliDesc.position = is.heliStart;
  heliDesc.mass = is.heliMass;
  heliDesc.shapes.push_back(ShapeDesc::box(kHeliHalf));
  // Here the sensor is a second shape on the helicopter's body and travels with it, so step() has
  // nothing to move, unlike in RawWorld.
  if (is.triggers) heliDesc.shapes.push_back(ShapeDesc::box(kSensorHalf).at(kSensorAt).trigger());
  heli = world.addBody(heliDesc);

  for (const ExtraBody& e : is.extras) {
    BodyDesc d;
    d.motion = is.kinematic ? Motion::Kinematic : Motion::Dynamic;
    d.position = e.home;
    d.shapes.push_back(e.shape);
    if (e.sensor) d.shapes.push_back(sensorShape());
    // Handles are stored in the order of is.extras; step() relies on that to pair them.
    extras.push_back(world.addBody(d));
  }
}

void OursWorld::step(const Island& is) {
  // Counted before use, so the first step asks for spot 1 in both worlds.
  ++steps;
  if (is.walking)
    for (size_t i = 0; i < extras.size(); ++i)
      world.movePosition(extras[i], kinematicSpot(is.extras[i], steps));
  world.addForce(heli, Vec3(0, is.heliMass * 9.81f, 0));
  world.step(kDt);
  world.clearEvents();
}

// ---------------------------------------------------------------- raw Bullet

RawWorld::RawWorld(const Island& is)
    : config(pools()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Limits the refresh of bounding boxes to active bodies, sparing the terrain and crates. Moving
  // kinematic bodies must therefore stay active, which add() sees to.
  world.setForceUpdateAllAabbs(false);
  const int all = btBroadphaseProxy::AllFilter;
  // Bodies in this group get the mask all ^ fixed, so they never pair with one another. Kinematic
  // extras join it too and skip the terrain, the crates and each other, but still meet the
  // helicopter and the sensors.
  const int fixed = btBroadphaseProxy::StaticFilter;
  const int sensorGroup = btBroadphaseProxy::SensorTrigger;

  // Bullet centres a height field on its bounds.
  const HeightFieldData& h = *is.terrain;
  const auto [lo, hi] = std::minmax_element(h.heights.begin(), h.heights.end());
  auto* field =
      new btHeightfieldTerrainShape(h.columns, h.rows, h.heights.data(), *lo, *hi, 1, false);
  // Bullet spaces samples one unit apart; the scaling stretches x and z to the cell size and
  // leaves heights alone.
  field->setLocalScaling(btVector3(h.cellSize, 1, h.cellSize));
  shapes.emplace_back(field);
  // Half the extent, 0.5 * 128 * 2 = 128 m, plus the middle of the height range. Adding it puts
  // sample (0, 0) back at terrainOrigin, as in OursWorld.
  const btVector3 centre(0.5f * (h.columns - 1) * h.cellSize, 0.5f * (*lo + *hi),
                         0.5f * (h.rows - 1) * h.cellSize);
  btTransform t = btTransform::getIdentity();
  t.setOrigin(toBtVec(is.terrainOrigin) + centre);
  add(field, t, 0, fixed, all ^ fixed);

  // One shape serves all the crates; only the transform changes between them.
  auto* crate = new btBoxShape(btVector3(kCrateHalf, kCrateHalf, kCrateHalf));
  shapes.emplace_back(crate);
  for (Vec3 c : is.crates) {
    t.setOrigin(toBtVec(c));
    add(crate, t, 0, fixed, all ^ fixed);
  }
  if (is.triggers) {
    auto* limit = new btBoxShape(toBtVec(kLimitHalf));
    shapes.emplace_back(limit);
    t.setOrigin(toBtVec(kLimitAt));
    add(limit, t, 0, sensorGroup, all, btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }

  auto* heliShape = new btBoxShape(toBtVec(kHeliHalf));
  shapes.emplace_back(heliShape);
  t.setOrigin(toBtVec(is.heliStart));
  heli = add(heliShape, t, is.heliMass, btBroadphaseProxy::DefaultFilter, all);
  // The helicopter's sensor is a body of its own, moved after every step: Bullet has no
  // trigger children in a compound.
  sensorLocal = btTransform(btQuaternion::getIdentity(), toBtVec(kSensorAt));
  if (is.triggers) {
    auto* sensorShape = new btBoxShape(toBtVec(kSensorHalf));
    shapes.emplace_back(sensorShape);
    sensor =
        add(sensorShape, heli->getWorldTransform() * sensorLocal, 0, sensorGroup, all,
            btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
  }

  for (const ExtraBody& e : is.extras) {
    btCollisionShape* s = bulletShape(e.shape);
    shapes.emplace_back(s);
    t.setOrigin(toBtVec(e.home));
    if (is.kinematic)
      extras.push_back(add(s, t, 0, fixed, all ^ fixed, btCollisionObject::CF_KINEMATIC_OBJECT));
    else
      extras.push_back(add(s, t, 1, btBroadphaseProxy::DefaultFilter, all));
    if (!e.sensor) continue;
    // A sensor is a body of its own on Bullet alone, which never pairs with its carrier.
    const ShapeDesc sd = sensorShape();
    auto* sphere = new btSphereShape(sd.radius);
    shapes.emplace_back(sphere);
    btTransform st = t;
    st.setOrigin(t.getOrigin() + toBtVec(sd.position));
    btRigidBody* sensorBody =
        add(sphere, st, 0, sensorGroup, all,
            btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Needs the carrier to be the last entry in extras, so it must run after the push above.
    sensorBody->setIgnoreCollisionCheck(extras.back(), true);
    extras.back()->setIgnoreCollisionCheck(sensorBody, true);
    // These sensors are never moved: makeIsland() gives them to standing bodies only, which stay
    // put.
    extraSensors.push_back(sensorBody);
  }
}

btRigidBody* RawWorld::add(btCollisionShape* shape, const btTransform& t, float mass, int group,
                           int mask, int flags) {
  // Mass 0 keeps zero inertia and makes the body static or, with the flag, kinematic.
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = t;
  info.m_friction = 0.6f;
  // The engine's default angular drag of 0.05, in Bullet's terms.
  info.m_angularDamping = mass > 0 ? bulletDamping(0.05f, kDt) : 0;
  auto* body = new btRigidBody(info);
  // Flags and activation state are set before the body enters the world, because addRigidBody()
  // looks at them to decide on gravity and sleep.
  body->setCollisionFlags(body->getCollisionFlags() | flags);
  if (flags & btCollisionObject::CF_KINEMATIC_OBJECT)
    body->setActivationState(DISABLE_DEACTIVATION);
  bodies.emplace_back(body);
  world.addRigidBody(body, group, mask);
  return body;
}

RawWorld::~RawWorld() {
  // The world holds plain pointers, so bodies are taken out while both sides still exist.
  for (auto& b : bodies) world.removeRigidBody(b.get());
}

void RawWorld::step(const Island& is) {
  ++steps;
  if (is.walking)
    for (size_t i = 0; i < extras.size(); ++i) {
      // Starts from the current pose so that only the position changes and the rotation is kept.
      btTransform t = extras[i]->getWorldTransform();
      t.setOrigin(toBtVec(kinematicSpot(is.extras[i], steps)));
      extras[i]->setWorldTransform(t);
    }
  // Cancels the gravity set in the constructor. Bullet clears forces after a step, so it is
  // applied anew each time; a force does not wake a sleeping body, hence the activate() below.
  heli->applyCentralForce(btVector3(0, is.heliMass * 9.81f, 0));
  heli->activate(true);
  // Zero substeps selects Bullet's variable mode: exactly one step of kDt, with no leftover time
  // carried over.
  world.stepSimulation(kDt, 0, kDt);
  if (sensor) {
    // Read after the step, so the sensor takes the helicopter's new pose; its overlaps there are
    // found in the next step.
    const btTransform s = heli->getWorldTransform() * sensorLocal;
    sensor->setWorldTransform(s);
    // Bullet derives a kinematic body's velocity from the gap between these two poses; setting
    // both alike leaves it at zero.
    sensor->setInterpolationWorldTransform(s);
  }
}

}  // namespace sky::bench
