// The combat templates as the game loads them: every one builds, its references resolve
// inside the copy, and the pieces the code relies on are where it looks for them.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_health.h"
#include "game/weapons/explotion_marks.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/machine_gun_shooting.h"
#include "game/weapons/missile_shooting.h"
#include "tests/game/weapons/combat_world.h"

namespace sky::test {
namespace {

struct ContentTest : ::testing::Test {
  CombatWorld world;
  ContentTest() { world.load(""); }
  GameObject* copy(const char* name) {
    std::string err;
    GameObject* t = world.scene().templateNamed(name, &err);
    EXPECT_TRUE(t) << name << ": " << err;
    return t ? world.scene().instantiate(*t, Vec3(0, 50, 0), Quat(1, 0, 0, 0)) : nullptr;
  }
};

TEST_F(ContentTest, EveryCombatTemplateLoads) {
  for (const char* name : {"Cockroach", "Missile", "Explosion", "ImpactSparks", "ScorchMark",
                           "MachineGun", "MissileLauncher"})
    EXPECT_TRUE(copy(name)) << name;
}

TEST_F(ContentTest, TheCockroachHasItsPartsAndItsAutoAimChildFirst) {
  GameObject* roach = copy("Cockroach");
  ASSERT_TRUE(roach);
  auto* health = roach->getComponent<Enemy_Health>();
  ASSERT_TRUE(health);
  EXPECT_TRUE(health->nav && health->anim && health->collider && health->rb);
  EXPECT_TRUE(health->rb->isKinematic());
  EXPECT_EQ(roach->layer(), Layers::enemiesLayer);
  ASSERT_GT(roach->transform().childCount(), 0u);
  // The first child leaves "AutoAim" when the cockroach dies: dead bodies get no mark.
  GameObject& first = roach->transform().child(0)->gameObject();
  EXPECT_EQ(first.layer(), Layers::autoAimLayer);
  EXPECT_TRUE(first.getComponent<Collider>());
  // The gun's ray stops at a "Shootable" hit box around the body, within the impact
  // sphere's reach of the body's collider on "Enemies".
  bool shootable = false;
  for (Transform* ch : roach->transform().children())
    shootable |= ch->gameObject().layer() == Layers::shootableLayer &&
                 ch->gameObject().getComponent<Collider>() != nullptr;
  EXPECT_TRUE(shootable);
}

TEST_F(ContentTest, TheMissileCarriesItsBodyTrailExplosionAndMark) {
  GameObject* m = copy("Missile");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->layer(), Layers::missileLayer);
  auto* missile = m->getComponent<HomingMissile>();
  ASSERT_TRUE(missile);
  ASSERT_TRUE(missile->missileMod && missile->smoke);
  EXPECT_TRUE(missile->missileMod->transform().isChildOf(&m->transform()));
  EXPECT_TRUE(missile->smoke->transform().isChildOf(&m->transform()));
  ASSERT_TRUE(missile->explosion);
  EXPECT_TRUE(missile->explosion->getComponent<AudioSource>());
  ASSERT_TRUE(missile->explotion_mark);
  EXPECT_TRUE(missile->explotion_mark->getComponent<ExplotionMarks>());
  EXPECT_GT(missile->explotion_mark->transform().childCount(), 0u);
  EXPECT_TRUE(missile->explosionClip);
}

TEST_F(ContentTest, TheWeaponObjectsHaveTheirSourcesClipsAndLaunchPoints) {
  GameObject* gun = copy("MachineGun");
  ASSERT_TRUE(gun);
  auto* mg = gun->getComponent<MachineGunShooting>();
  ASSERT_TRUE(mg);
  EXPECT_TRUE(mg->gunShoot && mg->gunReload && mg->impactParticles);
  ASSERT_TRUE(mg->tracerBulletParticleSystem);
  EXPECT_FALSE(mg->tracerBulletParticleSystem->isEmitting());  // only while firing
  GameObject* launcher = copy("MissileLauncher");
  ASSERT_TRUE(launcher);
  auto* ms = launcher->getComponent<MissileShooting>();
  ASSERT_TRUE(ms);
  ASSERT_EQ(ms->missileShootingPoints.size(), 2u);
  for (auto& p : ms->missileShootingPoints)
    EXPECT_TRUE(p && p->transform().isChildOf(&launcher->transform()));
  EXPECT_TRUE(ms->missile && ms->launchClip && ms->reloadClip);
}

}  // namespace
}  // namespace sky::test
