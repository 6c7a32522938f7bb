// The component layer: rigid bodies and colliders on scene objects, stepped by the frame
// loop, with callbacks delivered to the components of both objects.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/fields_io.h"
#include "engine/physics/body_record.h"
#include "tests/engine/physics/scene_helpers.h"
#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

using Journal = std::vector<std::string>;

TEST(Components, ABallFallsOntoTheGroundAndBothHearTheCollision) {
  PhysicsScene s;
  auto* groundLog = s.ground()->addComponent<ContactLog>();
  GameObject* ball = s.ball("ball", Vec3(0, 3, 0));
  auto* ballLog = ball->addComponent<ContactLog>();
  s.frames(100);  // 2 s
  EXPECT_EQ(s.physics().world().stepCount(), 100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(ballLog->journal, Journal{"collision:ground"});
  EXPECT_EQ(groundLog->journal, Journal{"collision:ball"});
  ASSERT_GE(ballLog->lastCollision.contactCount(), 1);
  expectVec(ballLog->lastCollision.contact(0).normal, Vec3(0, 1, 0), 1e-3f);
  EXPECT_NEAR(ballLog->lastCollision.contact(0).point.y, 0.0f, 0.05f);
  expectVec(groundLog->lastCollision.contact(0).normal, Vec3(0, -1, 0), 1e-3f);
  EXPECT_EQ(groundLog->lastCollision.rigidbody, ball->getComponent<Rigidbody>());
  EXPECT_EQ(ballLog->lastCollision.rigidbody, nullptr);
}

TEST(Components, ContactCallbacksComeAfterThePhysicsStepsOfTheirStep) {
  PhysicsScene s;
  s.ground()->addComponent<ContactLog>();
  GameObject* ball = s.ball("ball", Vec3(0, 0.49f, 0));  // touching from the start
  ball->addComponent<Recorder>()->id = "ball";
  ball->addComponent<ContactLog>();
  s.frames(3);
  // Frame 1: the world steps (the recorder has no physics step before its first run),
  // contacts are delivered, then first runs and per-frame steps.
  const std::vector<std::string>& j = journal();
  const auto at = [&](const std::string& entry) {
    return std::find(j.begin(), j.end(), entry) - j.begin();
  };
  ASSERT_LT(at("ball:collision:ground"), static_cast<long>(j.size()));
  EXPECT_LT(at("ball:collision:ground"), at("ball:frame"));  // same frame, stage 2 before 3
  // Both objects hear it, one after the other (the older body first).
  EXPECT_EQ(at("ground:collision:ball") + 1, at("ball:collision:ground"));
}

// A trigger volume (box of size 2 at the origin) and a ball crossing it at 5 m/s.
struct Crossing : public PhysicsScene {
  GameObject* volume;
  GameObject* ballObject;
  ContactLog* volumeLog;
  ContactLog* ballLog;
  Crossing() {
    volume = object("volume", Vec3(0.0f));
    auto* box = volume->addComponent<BoxCollider>();
    box->setSize(Vec3(2));
    box->setTrigger(true);
    volumeLog = volume->addComponent<ContactLog>();
    ballObject = ball("ball", Vec3(-5, 0, 0), false);
    ballLog = ballObject->addComponent<ContactLog>();
    ballObject->getComponent<Rigidbody>()->setVelocity(Vec3(5, 0, 0));
  }
};

TEST(Components, ATriggerAndWhatCrossesItHearEnterAndExitOnce) {
  Crossing s;
  s.frames(200);
  EXPECT_EQ(s.volumeLog->journal, (Journal{"triggerEnter:ball", "triggerExit:ball"}));
  EXPECT_EQ(s.ballLog->journal, (Journal{"triggerEnter:volume", "triggerExit:volume"}));
  EXPECT_NEAR(s.ballObject->transform().position().x, 15.0f, 1e-2f);  // not slowed
}

enum class Leave { Destroy, Deactivate, DisableCollider };

class LeavingInside : public ::testing::TestWithParam<Leave> {};

TEST_P(LeavingInside, TheTriggerHearsTheExit) {
  Crossing s;
  s.frames(50);  // inside
  ASSERT_EQ(s.volumeLog->journal, Journal{"triggerEnter:ball"});
  switch (GetParam()) {
    case Leave::Destroy:
      s.scene().destroy(s.ballObject);
      s.frames(1);  // removed at the end of the frame
      break;
    case Leave::Deactivate:
      s.ballObject->setActive(false);
      break;
    case Leave::DisableCollider:
      s.ballObject->getComponent<SphereCollider>()->setEnabled(false);
      break;
  }
  EXPECT_EQ(s.volumeLog->journal, (Journal{"triggerEnter:ball", "triggerExit:ball"}));
  s.frames(20);
  EXPECT_EQ(s.volumeLog->journal.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingInside,
                         ::testing::Values(Leave::Destroy, Leave::Deactivate,
                                           Leave::DisableCollider));

TEST(Components, AChildTriggerReportsToItsRigidBodysObjectToo) {
  PhysicsScene s;
  GameObject* ground = s.ground();
  ground->setLayer(8);
  GameObject* heli = s.object("heli", Vec3(0, 3, 0));
  heli->addComponent<BoxCollider>();
  heli->addComponent<Rigidbody>();
  auto* heliLog = heli->addComponent<ContactLog>();
  GameObject* sensor = s.object("sensor", Vec3(0, 2.4f, 0), &heli->transform());
  auto* sensorBox = sensor->addComponent<BoxCollider>();
  sensorBox->setSize(Vec3(0.8f, 0.2f, 0.8f));
  sensorBox->setTrigger(true);
  EXPECT_EQ(sensorBox->attachedRigidbody(), heli->getComponent<Rigidbody>());
  s.frames(100);
  ASSERT_EQ(heliLog->journal.size(), 2u);
  EXPECT_EQ(heliLog->journal[0], "triggerEnter:ground");  // the sensor touches first
  EXPECT_EQ(heliLog->journal[1], "collision:ground");
  EXPECT_NEAR(heli->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(sensor->transform().position().y, -0.1f, 0.02f);  // carried along
}

// An enemy as the game builds one: a kinematic body on "Enemies" with a box, and a child
// on "AutoAim" with a trigger sphere 2 m above the body's origin.
struct Enemy : public PhysicsScene {
  GameObject* roach;
  Rigidbody* body;
  GameObject* aim;
  SphereCollider* aimSphere;
  Enemy() {
    engine.layers.set(11, "Shootable");
    engine.layers.set(13, "AutoAim");
    roach = object("roach", Vec3(0, 1, 0));
    roach->setLayer(9);
    roach->addComponent<BoxCollider>();
    body = roach->addComponent<Rigidbody>();
    body->setKinematic(true);
    aim = object("aim", Vec3(0, 3, 0), &roach->transform());
    aim->setLayer(13);
    aimSphere = aim->addComponent<SphereCollider>();
    aimSphere->setTrigger(true);
  }
  // The collider a ray along +x at height y finds, masked to the named layer.
  Collider* rayAt(float y, const char* layer) {
    RaycastHit hit;
    return physics().raycast(Vec3(-5, y, 0), Vec3(1, 0, 0), hit, 20, engine.layers.mask({layer}))
               ? hit.collider
               : nullptr;
  }
};

TEST(Components, AChildColliderKeepsItsObjectsLayerInItsBody) {
  Enemy s;
  EXPECT_EQ(s.aimSphere->attachedRigidbody(), s.body);
  s.frames(1);
  EXPECT_EQ(s.rayAt(3, "AutoAim"), s.aimSphere);
  EXPECT_EQ(s.rayAt(3, "Enemies"), nullptr);
  EXPECT_EQ(s.rayAt(1, "Enemies"), s.roach->getComponent<BoxCollider>());
  EXPECT_EQ(s.rayAt(1, "AutoAim"), nullptr);
  std::vector<Collider*> found;
  EXPECT_EQ(
      s.physics().overlapSphere(Vec3(0, 3, 0), 0.2f, found, s.engine.layers.mask({"AutoAim"})), 1);
  EXPECT_EQ(
      s.physics().overlapSphere(Vec3(0, 3, 0), 0.2f, found, s.engine.layers.mask({"Enemies"})), 0);
  // The child moves with its body, and by itself in it.
  s.body->movePosition(Vec3(4, 1, 0));
  s.frames(1);
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast(Vec3(-5, 3, 0), Vec3(1, 0, 0), hit, 20,
                                  s.engine.layers.mask({"AutoAim"})));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  s.aim->transform().setLocalPosition(Vec3(0, 4, 0));
  s.frames(1);  // queries bring changes in once a frame
  EXPECT_EQ(s.rayAt(3, "AutoAim"), nullptr);
  EXPECT_EQ(s.rayAt(5, "AutoAim"), s.aimSphere);
  // A new layer for the child's object reaches its shape.
  s.aim->setLayer(11);
  s.frames(1);
  EXPECT_EQ(s.rayAt(5, "AutoAim"), nullptr);
  EXPECT_EQ(s.rayAt(5, "Shootable"), s.aimSphere);
}

// A walking enemy (its body moved every frame) whose sensor is changed after the step:
// the same frame's query sees the change, however it was made. A body whose colliders
// did not change skips them at each sync, so each way of changing them must be noticed.
TEST(Components, ChangesToTheSensorOfAMovingBodyReachTheSameFramesQuery) {
  struct Case {
    const char* what;
    std::function<void(Enemy&)> change;
    float y;            // the ray's height
    const char* layer;  // and mask
    bool hits;          // the sensor
  };
  const Case cases[] = {
      {"unchanged", [](Enemy&) {}, 3, "AutoAim", true},
      {"moved in its body",
       [](Enemy& s) {
         s.aim->transform().setLocalPosition({0, 5, 0});
       },
       3, "AutoAim", false},
      {"a larger radius", [](Enemy& s) { s.aimSphere->setRadius(3); }, 5, "AutoAim", true},
      {"a radius written as data",
       [](Enemy& s) { ASSERT_EQ(writeField(*s.aimSphere, "radius", Json(3.0), nullptr), ""); }, 5,
       "AutoAim", true},
      {"another layer", [](Enemy& s) { s.aim->setLayer(11); }, 3, "Shootable", true},
      {"taken out of the body", [](Enemy& s) { s.aim->transform().setParent(nullptr, false); }, 2,
       "AutoAim", true},
  };
  for (const Case& c : cases) {
    Enemy s;
    for (int i = 1; i <= 5; ++i) {
      s.body->movePosition(Vec3(0.1f * i, 1, 0));
      s.frames(1);
    }
    c.change(s);
    RaycastHit hit;
    // Along +x at the sensor's height, as far as the body is now.
    const bool found = s.physics().raycast(Vec3(-5, c.y, 0), Vec3(1, 0, 0), hit, 20,
                                           s.engine.layers.mask({c.layer}));
    EXPECT_EQ(found && hit.collider == s.aimSphere, c.hits) << c.what;
  }
}

// A ball on layer 0 dropped on a solid hit box of the enemy (its child on "Shootable",
// a 2 x 1 x 2 box whose top is at y = 1): the layer table decides by the child's layer.
struct HitBoxCase {
  const char* name;
  int off;  // the layer that does not collide with the ball's
  bool lands;
};

class ChildColliderCollisions : public ::testing::TestWithParam<HitBoxCase> {};

TEST_P(ChildColliderCollisions, FollowTheChildsLayer) {
  const HitBoxCase c = GetParam();
  Enemy s;
  GameObject* hitBox = s.object("hitBox", Vec3(0, 0.5f, 0), &s.roach->transform());
  hitBox->setLayer(11);
  hitBox->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 2));
  s.roach->getComponent<BoxCollider>()->setEnabled(false);
  s.physics().setLayersCollide(0, c.off, false);
  GameObject* ball = s.ball("ball", Vec3(0.8f, 3, 0.8f));  // clear of the aim sphere
  auto* log = ball->addComponent<ContactLog>();
  s.frames(100);
  if (c.lands) {
    EXPECT_EQ(log->journal, Journal{"collision:hitBox"});
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.02f);
  } else {
    EXPECT_TRUE(log->journal.empty());
    EXPECT_LT(ball->transform().position().y, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildColliderCollisions,
                         ::testing::Values(HitBoxCase{"BodysLayerOff", 9, true},
                                           HitBoxCase{"ChildsLayerOff", 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The one compound shape of the scene's world (the only body with several shapes).
const btCompoundShape* onlyCompound(PhysicsScene& s) {
  const btCollisionObjectArray& objects = s.physics().world().bullet().getCollisionObjectArray();
  const btCompoundShape* found = nullptr;
  for (int i = 0; i < objects.size(); ++i)
    if (objects[i]->getCollisionShape()->isCompound()) {
      EXPECT_EQ(found, nullptr);
      found = static_cast<const btCompoundShape*>(objects[i]->getCollisionShape());
    }
  return found;
}

// Bodies alike (a crowd of one kind) share their Bullet shapes and compound; one whose
// child moves or whose layer changes gets its own, and the others stay as they were.
TEST(Components, BodiesAlikeShareTheirShapesUntilOneChanges) {
  PhysicsScene s;
  auto critter = [&](const std::string& name, Vec3 at) {
    GameObject* g = s.object(name, at);
    g->addComponent<BoxCollider>()->setSize(Vec3(1, 1, 2));
    g->addComponent<Rigidbody>()->setKinematic(true);
    GameObject* aim = s.object(name + "Aim", at + Vec3(0, 1, 0), &g->transform());
    auto* sphere = aim->addComponent<SphereCollider>();
    sphere->setTrigger(true);
    return g;
  };
  GameObject* a = critter("a", Vec3(0, 5, 0));
  GameObject* b = critter("b", Vec3(10, 5, 0));
  s.frames(1);
  const btCollisionWorld& bullet = s.physics().world().bullet();
  auto shapeOf = [&](GameObject* g) -> const btCollisionShape* {
    const btCollisionObjectArray& objects = bullet.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (static_cast<PhysicsWorld::Body*>(objects[i]->getUserPointer())->user ==
          g->getComponent<Rigidbody>())
        return objects[i]->getCollisionShape();
    return nullptr;
  };
  const auto* shared = static_cast<const btCompoundShape*>(shapeOf(a));
  ASSERT_TRUE(shared && shared->isCompound());
  EXPECT_EQ(shapeOf(b), shared);
  const btTransform aimAt = shared->getChildTransform(1);
  // b's aim moves within b: b gets a compound of its own, a keeps the shared one as it was.
  b->transform().child(0)->setLocalPosition(Vec3(0, 2, 0));
  s.physics().syncTransforms();
  ASSERT_NE(shapeOf(b), shared);
  EXPECT_EQ(shapeOf(a), shared);
  EXPECT_TRUE(shared->getChildTransform(1) == aimAt);
  const auto* own = static_cast<const btCompoundShape*>(shapeOf(b));
  EXPECT_EQ(own->getChildShape(0), shared->getChildShape(0));  // the same box still
  EXPECT_FALSE(own->getChildTransform(1) == aimAt);
  // A third one alike shares a's again; a layer change gives a its own box.
  GameObject* c = critter("c", Vec3(20, 5, 0));
  s.frames(1);
  EXPECT_EQ(shapeOf(c), shared);
  a->setLayer(9);
  s.frames(1);
  const auto* relayered = static_cast<const btCompoundShape*>(shapeOf(a));
  ASSERT_NE(relayered, shared);
  EXPECT_NE(relayered->getChildShape(0), shared->getChildShape(0));
  EXPECT_EQ(relayered->getChildShape(0)->getUserIndex2(), 9);
  EXPECT_EQ(shared->getChildShape(0)->getUserIndex2(), 0);
  EXPECT_EQ(shapeOf(c), shared);
}

TEST(Components, StillChildrenOfAFlyingTurningBodyAreNeverPlacedAnew) {
  PhysicsScene s;
  GameObject* heli = s.object("heli", Vec3(0, 10, 0));
  heli->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
  auto* rb = heli->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  GameObject* sensor = s.object("sensor", Vec3(0.1f, 9.2f, 0.3f), &heli->transform());
  sensor->transform().setLocalScale(Vec3(1.5f));
  auto* sensorBox = sensor->addComponent<BoxCollider>();
  sensorBox->setTrigger(true);
  sensorBox->setCenter(Vec3(0, -0.1f, 0));
  s.frames(1);
  rb->setVelocity(Vec3(3, 0.5f, 1));
  rb->setAngularVelocity(Vec3(0.3f, 1.1f, 0.2f));
  const btCompoundShape* compound = onlyCompound(s);
  ASSERT_NE(compound, nullptr);
  ASSERT_EQ(compound->getNumChildShapes(), 2);
  const btTransform placed = compound->getChildTransform(1);
  s.frames(60);
  EXPECT_GT(glm::length(heli->transform().position() - Vec3(0, 10, 0)), 3.0f);
  // The same shape, its child placed to the last bit where it was.
  EXPECT_EQ(onlyCompound(s), compound);
  EXPECT_TRUE(compound->getChildTransform(1) == placed);
  // A child that moves in its body is placed anew in the same compound.
  sensor->transform().setLocalPosition(Vec3(0.1f, -3, 0.3f));
  s.physics().syncTransforms();
  EXPECT_EQ(onlyCompound(s), compound);
  EXPECT_FALSE(compound->getChildTransform(1) == placed);
  // A ray up through the body's frame 3.15 m under its origin meets the sensor there.
  const Vec3 at = heli->transform().transformPoint(Vec3(0.1f, -3.15f, 0.3f));
  const Vec3 up = heli->transform().up();
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast(at - 2.0f * up, up, hit, 2.0f));
  EXPECT_EQ(hit.collider, sensorBox);
  EXPECT_NEAR(hit.distance, 2.0f - 0.75f, 1e-3f);
}

TEST(Components, ColliderFieldsWrittenLikeSceneDataTakeEffect) {
  PhysicsScene s;
  s.ground();
  GameObject* crate = s.object("crate", Vec3(0, 0.5f, 0));
  auto* box = crate->addComponent<BoxCollider>();
  crate->addComponent<Rigidbody>();
  s.frames(20);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);  // resting
  // A dead enemy's collider becomes a trigger and the body sinks through the ground.
  ASSERT_EQ(writeField(*box, "isTrigger", Json(true), nullptr), "");
  s.frames(40);
  EXPECT_LT(crate->transform().position().y, -1.0f);
}

TEST(Components, RigidbodyFieldsWrittenLikeSceneDataTakeEffect) {
  PhysicsScene s;
  GameObject* g = s.ball("ball", Vec3(0, 10, 0));
  auto* rb = g->getComponent<Rigidbody>();
  ASSERT_EQ(writeField(*rb, "isKinematic", Json(true), nullptr), "");
  s.frames(10);
  EXPECT_EQ(g->transform().position().y, 10.0f);
  ASSERT_EQ(writeField(*rb, "isKinematic", Json(false), nullptr), "");
  ASSERT_EQ(writeField(*rb, "drag", Json(1.0), nullptr), "");
  s.frames(1);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f / (1 + 0.02f), 1e-4f);
  EXPECT_EQ(s.physics().world().drag(rb->body()), 1.0f);
}

// Lift equal to the weight, applied each physics step, as the helicopter does.
class Lift : public Component {
  SKY_COMPONENT(Lift)
 public:
  Rigidbody* rb = nullptr;
  void onCreate() override { rb = gameObject().getComponent<Rigidbody>(); }
  void onPhysicsStep() override { rb->addRelativeForce(Vec3(0, -rb->mass() * rb->gravity().y, 0)); }
};

TEST(Components, ALiftEqualToTheWeightAppliedEachStepHoldsHeight) {
  PhysicsScene s;
  GameObject* heli = s.object("heli", Vec3(0, 20, 0));
  heli->addComponent<BoxCollider>();
  auto* rb = heli->addComponent<Rigidbody>();
  rb->setMass(1200);
  rb->setUseGravity(false);  // until the lift's first run, which comes after the first step
  heli->addComponent<Lift>();
  s.frames(1);
  rb->setUseGravity(true);
  s.frames(300);
  EXPECT_NEAR(heli->transform().position().y, 20.0f, 1e-3f);
}

TEST(Components, AKinematicMoveCarriesTheTransformInTheNextStep) {
  PhysicsScene s;
  GameObject* g = s.ball("mover", Vec3(0, 1, 0));
  auto* rb = g->getComponent<Rigidbody>();
  rb->setKinematic(true);
  rb->movePosition(Vec3(1, 1, 0));
  EXPECT_EQ(g->transform().position().x, 0.0f);
  s.frames(1);
  expectVec(g->transform().position(), Vec3(1, 1, 0), 1e-6f);
  expectVec(rb->velocity(), Vec3(50, 0, 0), 1e-2f);
}

TEST(Components, MovedTransformsReachTheWorldBeforeQueriesAndSteps) {
  PhysicsScene s;
  GameObject* wall = s.object("wall", Vec3(0.0f));
  wall->addComponent<BoxCollider>();
  s.frames(1);
  wall->transform().setPosition(Vec3(10, 0, 0));  // a static collider moved by the game
  RaycastHit hit;
  EXPECT_FALSE(s.physics().raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit, 20));
  ASSERT_TRUE(s.physics().raycast(Vec3(10, 0, -5), Vec3(0, 0, 1), hit, 20));
  EXPECT_EQ(hit.gameObject(), wall);
  // A dynamic body placed by its transform falls on from there.
  GameObject* ball = s.ball("ball", Vec3(0, 50, 0));
  s.frames(1);
  ball->transform().setPosition(Vec3(5, 100, 0));
  s.frames(1);
  EXPECT_EQ(ball->transform().position().x, 5.0f);
  EXPECT_LT(ball->transform().position().y, 100.0f);
  EXPECT_GT(ball->transform().position().y, 99.9f);
}

TEST(Components, QueriesNameCollidersAndHonourMasksAndTriggers) {
  PhysicsScene s;
  GameObject* ground = s.ground();
  ground->setLayer(8);
  GameObject* enemy = s.object("enemy", Vec3(0, 1, 0));
  enemy->setLayer(9);
  enemy->addComponent<CapsuleCollider>();
  GameObject* zone = s.object("zone", Vec3(0, 1, 0));
  auto* zoneBox = zone->addComponent<BoxCollider>();
  zoneBox->setSize(Vec3(6));
  zoneBox->setTrigger(true);
  const uint32_t walkable = s.engine.layers.mask({"Walkable Surface"});
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 100, walkable));
  EXPECT_EQ(hit.gameObject(), ground);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  ASSERT_TRUE(s.physics().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 100, 0xffffffffu, false));
  EXPECT_EQ(hit.gameObject(), enemy);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_FALSE(s.physics().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 7.9f, 0xffffffffu, false));

  std::vector<Collider*> found;
  s.physics().overlapSphere(Vec3(0, 1, 0.9f), 0.5f, found);  // the capsule's side and the zone
  EXPECT_EQ(found.size(), 2u);
  s.physics().overlapSphere(Vec3(0, 1, 0.9f), 0.5f, found, 0xffffffffu, false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject(), enemy);
}

TEST(Components, LayersThatDoNotCollidePassThrough) {
  PhysicsScene s;
  s.ground()->setLayer(8);
  GameObject* ball = s.ball("ball", Vec3(0, 2, 0));
  ball->setLayer(9);
  ASSERT_TRUE(s.physics().setLayersCollide("Enemies", "Walkable Surface", false));
  EXPECT_FALSE(s.physics().setLayersCollide("Enemies", "Nowhere", false));
  EXPECT_TRUE(s.log.contains("no layer called \"Nowhere\""));
  s.frames(60);
  EXPECT_LT(ball->transform().position().y, -2.0f);
}

TEST(Components, FixedStepsFollowScaledTime) {
  PhysicsScene s;
  s.ball("ball", Vec3(0, 5, 0));
  s.frames(3, 0.05);  // 0.15 s: 7 steps of 0.02, the rest carried over
  EXPECT_EQ(s.physics().world().stepCount(), 7);
  s.engine.time.timeScale = 0;
  s.frames(10);
  EXPECT_EQ(s.physics().world().stepCount(), 7);
}

TEST(Components, TerrainAndMeshCollidersAreStaticGroundFromContentData) {
  PhysicsScene s;
  const auto dir = std::filesystem::temp_directory_path() / "sky_physics_content";
  std::filesystem::create_directories(dir / "colliders");
  std::ofstream(dir / "colliders" / "flat.json")
      << R"({"columns": 3, "rows": 3, "cellSize": 10, "heights": [2,2,2, 2,2,2, 2,2,2]})";
  std::ofstream(dir / "colliders" / "ramp.json")
      << R"({"vertices": [[0,0,0],[4,0,0],[4,0,4],[0,0,4]], "indices": [0,2,1, 0,3,2]})";
  s.engine.assets.contentDir = dir.string();
  std::string error;
  auto field = s.engine.assets.get<HeightFieldData>("flat", &error);
  ASSERT_TRUE(field) << error;
  auto mesh = s.engine.assets.get<TriangleMeshData>("ramp", &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_FALSE(s.engine.assets.get<TriangleMeshData>("../secrets", &error));
  EXPECT_NE(error.find("bad collider content name"), std::string::npos);

  s.object("terrain", Vec3(0.0f))->addComponent<TerrainCollider>()->setTerrain(field);
  s.object("deck", Vec3(30, 1, 0))->addComponent<MeshCollider>()->setMesh(mesh);
  GameObject* onTerrain = s.ball("a", Vec3(10, 5, 10));
  GameObject* onDeck = s.ball("b", Vec3(32, 5, 2));
  s.frames(100);
  EXPECT_NEAR(onTerrain->transform().position().y, 2.5f, 0.02f);
  EXPECT_NEAR(onDeck->transform().position().y, 1.5f, 0.02f);
  std::filesystem::remove_all(dir);
}

TEST(Components, AMeshColliderUnderARigidbodyIsRefused) {
  PhysicsScene s;
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->vertices = {Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 0, 1)};
  mesh->indices = {0, 1, 2};
  GameObject* g = s.object("raft", Vec3(0, 5, 0));
  g->addComponent<Rigidbody>();
  g->addComponent<MeshCollider>()->setMesh(mesh);  // its shape is made at the next step
  s.frames(5);
  EXPECT_TRUE(s.log.contains("MeshCollider under a Rigidbody is not supported"));
  EXPECT_LT(g->transform().position().y, 5.0f);  // a body still, with nothing to collide
}

TEST(Content, TheProjectsIgnoredLayerPairsReachEveryScene) {
  const auto dir = std::filesystem::temp_directory_path() / "sky_physics_project";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "project.json")
      << R"({"ignoreLayerCollisions": [["Enemies", "Walkable Surface"], ["Enemies", "Nowhere"]]})";
  Log log;
  Engine engine(log);
  engine.assets.contentDir = dir.string();
  installPhysics(engine);
  engine.layers.set(8, "Walkable Surface");  // the project's layers load after installing
  engine.layers.set(9, "Enemies");
  engine.switchScene(engine.createScene("level"));
  PhysicsSystem& physics = *PhysicsSystem::of(engine.scene());
  EXPECT_FALSE(physics.layersCollide(8, 9));
  EXPECT_TRUE(physics.layersCollide(8, 8));
  EXPECT_TRUE(log.contains("no layer called \"Nowhere\""));
  std::filesystem::remove_all(dir);
}

TEST(Content, IgnoredLayerPairsAreReadFromTheProjectFile) {
  std::vector<std::pair<std::string, std::string>> pairs;
  EXPECT_EQ(parseIgnoredLayerPairs(R"({"ignoreLayerCollisions": [["Enemies", "Player"]]})", pairs),
            "");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].second, "Player");
  EXPECT_EQ(parseIgnoredLayerPairs(R"({"layers": {}})", pairs), "");
  EXPECT_TRUE(pairs.empty());
  EXPECT_NE(parseIgnoredLayerPairs(R"({"ignoreLayerCollisions": [["Enemies"]]})", pairs), "");
  EXPECT_NE(parseIgnoredLayerPairs("{nope", pairs), "");
}

TEST(Content, BadColliderDataIsRefusedWithItsPlace) {
  TriangleMeshData m;
  EXPECT_EQ(parseTriangleMesh(R"({"vertices": [[0,0,0]], "indices": [0, 0, 3]})", m),
            "indices[2]: expected a vertex index");
  HeightFieldData h;
  EXPECT_EQ(parseHeightField(R"({"columns": 2, "rows": 2, "heights": [1, 2, 3]})", h),
            "heights: expected columns x rows numbers");
}

}  // namespace
}  // namespace sky::test
