// In a settled world, steps and queries allocate nothing: every heap allocation of the
// process (ours through operator new, Bullet's through its aligned allocator) is counted.
// The same holds for a scene stepped by its frames, with rigid bodies whose children
// carry colliders.
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/engine/physics/scene_helpers.h"
#include "tests/engine/physics/world_helpers.h"
#include "tests/support/allocation_counter.h"

namespace {
using sky::test::gAllocations;
}  // namespace

namespace sky::test {
namespace {

TEST(SteadyState, StepsAndQueriesAllocateNothing) {
  btAlignedAllocSetCustom(countedMalloc, countedFree);
  PhysicsWorld world;
  world.addBody(groundBox());
  world.addBody(staticTrigger(Vec3(0, 2, 0), ShapeDesc::box(Vec3(20, 3, 20))));
  std::vector<BodyId> kinematic, dynamic;
  for (int i = 0; i < 50; ++i) {
    dynamic.push_back(world.addBody(dynamicBody(Vec3(-10 + (i % 10) * 2.0f, 0.5f, (i / 10) * 2.0f),
                                                ShapeDesc::box(Vec3(0.5f)))));
    BodyDesc k = dynamicBody(Vec3(-10 + (i % 10) * 2.0f, 3, -6 - (i / 10) * 2.0f));
    k.motion = Motion::Kinematic;
    kinematic.push_back(world.addBody(k));
  }
  BodyDesc heliDesc = dynamicBody(Vec3(0, 6, 0), ShapeDesc::box(Vec3(1, 0.5f, 2)));
  heliDesc.shapes.push_back(ShapeDesc::box(Vec3(0.5f, 0.2f, 0.5f)).at(Vec3(0, -0.7f, 0)).trigger());
  const BodyId heli = world.addBody(heliDesc);

  std::vector<BodyHit> hits;
  std::vector<ShapeRef> found;
  hits.reserve(64);
  found.reserve(64);
  int frame = 0;
  auto oneStep = [&] {
    ++frame;
    for (size_t i = 0; i < kinematic.size(); ++i)  // walk in place, back and forth
      world.movePosition(kinematic[i], Vec3(-10 + (i % 10) * 2.0f + 0.5f * std::sin(frame * 0.05f),
                                            3, -6 - (i / 10) * 2.0f));
    world.addForce(heli, Vec3(0, 9.81f, 0));
    world.addRelativeForce(heli, Vec3(0, 0, 0.1f));
    world.addExplosionForce(dynamic[frame % dynamic.size()], 5, Vec3(0.0f), 30, 1);
    world.step(kDt);
    world.clearEvents();
    BodyHit hit;
    world.raycast(Vec3(0, 50, 0), Vec3(0, -1, 0), 100, hit);
    world.raycastAll(Vec3(-20, 0.5f, 0), Vec3(1, 0, 0), 100, hits);
    world.overlapSphere(Vec3(0, 0.5f, 2), 3, found);
  };
  for (int i = 0; i < 300; ++i) oneStep();  // settle, fill pools and buffers
  const long before = gAllocations.load();
  for (int i = 0; i < 200; ++i) oneStep();
  EXPECT_EQ(gAllocations.load() - before, 0);
  btAlignedAllocSetCustom(nullptr, nullptr);
}

// A patrolling crowd: kinematic bodies that walk a while, stand a while (long enough for
// Bullet to put them to sleep and its broadphase to take them for resting bodies) and
// walk on.
TEST(SteadyState, KinematicBodiesThatStopAndWalkOnAllocateNothing) {
  btAlignedAllocSetCustom(countedMalloc, countedFree);
  {
    PhysicsWorld world;
    world.addBody(groundBox());
    world.addBody(staticTrigger(Vec3(0, 2, 0), ShapeDesc::box(Vec3(40, 10, 40))));
    std::vector<BodyId> walkers;
    for (int i = 0; i < 40; ++i) {
      BodyDesc k = dynamicBody(Vec3(-20 + (i % 8) * 5.0f, 0.5f, -10 + (i / 8) * 5.0f),
                               ShapeDesc::box(Vec3(0.5f)).trigger());
      k.motion = Motion::Kinematic;
      walkers.push_back(world.addBody(k));
    }
    int step = 0;
    auto oneStep = [&] {
      ++step;
      const int phase = step % 180;  // 30 steps walking there and back, 3 s standing
      const float along = 0.1f * float(phase < 15 ? phase : 30 - phase);
      for (size_t i = 0; i < walkers.size() && phase < 30; ++i)
        world.setPose(walkers[i],
                      Vec3(-20 + (i % 8) * 5.0f + along, 0.5f, -10 + (i / 8) * 5.0f + along),
                      Quat(1, 0, 0, 0));
      world.step(kDt);
      world.clearEvents();
    };
    for (int i = 0; i < 360; ++i) oneStep();  // settle, fill pools and buffers
    const long before = gAllocations.load();
    for (int i = 0; i < 360; ++i) oneStep();
    EXPECT_EQ(gAllocations.load() - before, 0);
  }
  btAlignedAllocSetCustom(nullptr, nullptr);
}

// A flying, turning body with a still child collider (placements from world poses differ
// in their last bits every frame: they must not rebuild the shape), a kinematic enemy
// walking with its aim target, and a child that an animation moves in its body.
TEST(SteadyState, ComponentsWithChildCollidersAllocateNothingPerFrame) {
  btAlignedAllocSetCustom(countedMalloc, countedFree);
  {
    PhysicsScene s;
    s.log.clear();  // the repository's project file names layers this scene lacks
    s.ground();
    GameObject* heli = s.object("heli", Vec3(0, 10, 0));
    heli->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
    auto* heliBody = heli->addComponent<Rigidbody>();
    heliBody->setUseGravity(false);
    heliBody->setAngularDrag(0);
    GameObject* sensor = s.object("sensor", Vec3(0, 9.2f, 0.3f), &heli->transform());
    auto* sensorBox = sensor->addComponent<BoxCollider>();
    sensorBox->setSize(Vec3(1, 0.2f, 1));
    sensorBox->setTrigger(true);
    GameObject* rotor = s.object("rotor", Vec3(0, 11, 0), &heli->transform());
    rotor->addComponent<SphereCollider>()->setRadius(0.3f);

    GameObject* roach = s.object("roach", Vec3(5, 0.5f, 0));
    roach->setLayer(9);
    roach->addComponent<BoxCollider>();
    auto* roachBody = roach->addComponent<Rigidbody>();
    roachBody->setKinematic(true);
    GameObject* aim = s.object("aim", Vec3(5, 1.5f, 0), &roach->transform());
    aim->setLayer(9);
    auto* aimSphere = aim->addComponent<SphereCollider>();
    aimSphere->setTrigger(true);

    s.frames(1);
    heliBody->setVelocity(Vec3(0.3f, 0, 0.1f));
    heliBody->setAngularVelocity(Vec3(0.2f, 0.7f, 0.1f));
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    hits.reserve(16);
    found.reserve(16);
    int frame = 0;
    auto oneFrame = [&] {
      ++frame;
      roachBody->movePosition(Vec3(5 + std::sin(frame * 0.05f), 0.5f, 0));
      rotor->transform().setLocalPosition(Vec3(0, 1, 0.1f * std::sin(frame * 0.1f)));
      s.frames(1);
      RaycastHit hit;
      s.physics().raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit, 20);
      s.physics().raycastAll(Vec3(-10, 0.5f, 0), Vec3(1, 0, 0), hits, 30);
      s.physics().overlapSphere(Vec3(5, 1, 0), 2, found);
    };
    for (int i = 0; i < 100; ++i) oneFrame();  // settle, fill pools and buffers
    const long before = gAllocations.load();
    for (int i = 0; i < 100; ++i) oneFrame();
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_TRUE(s.physics().world().isAwake(heliBody->body()));  // still flying and turning
    for (const LogMessage& m : s.log.messages()) ADD_FAILURE() << m.text;
  }
  btAlignedAllocSetCustom(nullptr, nullptr);
}

}  // namespace
}  // namespace sky::test
