// scene_01's cockroaches walk with their feet on the ground: a live one stands on the
// walkable surface under it, where the same body rests once dead.
#include <gtest/gtest.h>

#include "engine/physics/physics_system.h"
#include "game/enemies/enemy_health.h"
#include "tests/game/weapons/combat_world.h"

namespace sky::test {
namespace {

// Height of the cockroach's origin (its feet) above the walkable ground under it.
float aboveGround(CombatWorld& world, const Transform& t) {
  RaycastHit hit;
  const uint32_t ground = world.app.engine.layers.mask({Layers::WALKABLE_SURFACE});
  const Vec3 top = t.position() + Vec3(0, 3, 0);
  if (!PhysicsSystem::of(world.scene())->raycast(top, Vec3(0, -1, 0), hit, 10, ground)) return 1e9f;
  return t.position().y - hit.point.y;
}

TEST(FeetOnGround, LiveAndDeadCockroachesRestOnTheGround) {
  CombatWorld world;
  std::string err;
  auto scene = world.app.scenes->loader().build("scene_01", err);
  ASSERT_TRUE(scene) << err;
  world.app.engine.switchScene(std::move(scene));
  world.frame();
  GameObject* roach = world.scene().templateNamed("Cockroach", &err);
  ASSERT_TRUE(roach) << err;
  // The town's flat ground, a hillside, the flat ground of the start.
  const std::vector<Vec3> spots{{50, 3, 40}, {-30, 17, -40}, {12, 2, 12}, {60, 12, 0}};
  std::vector<Enemy_Health*> roaches;
  for (Vec3 at : spots)
    roaches.push_back(world.scene().instantiate(*roach, at, Quat())->getComponent<Enemy_Health>());
  world.seconds(1.5);  // walking to their first way points
  for (Enemy_Health* e : roaches)
    EXPECT_NEAR(aboveGround(world, e->transform()), 0.0f, 0.03f) << e->gameObject().name();
  for (Enemy_Health* e : roaches) e->TakeDamage(1000);
  world.seconds(3);  // the bodies fall and come to rest
  for (Enemy_Health* e : roaches)
    EXPECT_NEAR(aboveGround(world, e->transform()), 0.0f, 0.05f) << e->gameObject().name();
}

}  // namespace
}  // namespace sky::test
