// A small flat level for the enemies' scenarios, run by the app's frame loop headless at
// 0.02 s per frame: the pieces the enemies find by tag (game manager with the sounds and
// the level counter, score label, level message, "ScaleWorld", "Enviroment"), a flat
// walkable ground 100 across with its navigation, and a helicopter whose ground contact
// and health the test sets. Each test adds its own objects as scene JSON.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"
#include "engine/scene/scene_manager.h"
#include "game/enemies/enemy_respawn_manager.h"
#include "game/foundation/identifiers.h"
#include "game/game_registry.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "tests/game/weapons/combat_world.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/scenario.h"

namespace sky::test {

inline const char* kEnemyLevel = R"([
  {"name": "GameManager", "tag": "GameManager",
   "components": [{"type": "Layers"}, {"type": "LevelsManager"},
                  {"type": "AudioSource", "playOnAwake": false},
                  {"type": "GlobalSoundsManager", "missileWarning": "missile_warning",
                   "metalImpact": "metal_impact"}]},
  {"name": "ScaleWorld", "tag": "ScaleWorld"},
  {"name": "Enviroment", "tag": "Enviroment"},
  {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "ScoreLabel", "tag": "ScoreManager", "layer": "UI",
     "components": [{"type": "Text", "text": "Score:  0"}, {"type": "ScoreManager"}]},
    {"name": "LevelMessage", "tag": "LevelMesage", "layer": "UI", "components": [{"type": "Text"}]}
  ]},
  {"name": "Ground", "layer": "Walkable Surface", "position": [0, -1, 0], "scale": [100, 1, 100],
   "components": [{"type": "MeshRenderer", "model": "crate"},
                  {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}]},
  {"name": "Navigation",
   "components": [{"type": "NavMeshSurface", "walkableLayer": "Walkable Surface"}]},
  {"name": "Helicopter", "tag": "Player", "layer": "Player", "position": [0, 0, 0],
   "components": [{"type": "Rigidbody", "isKinematic": true},
                  {"type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0]},
                  {"type": "csHellicopter"}, {"type": "csHellicopterHealth"}]}
])";

class EnemyWorld : public CombatWorld {
 public:
  EnemyWorld() { resetClassWide(); }
  ~EnemyWorld() { resetClassWide(); }

  // The shared pieces with `helicopterCollider` (the helicopter's box, JSON) replaced when
  // given, plus `objects` (JSON array items without the brackets); one frame stepped.
  void loadLevel(const std::string& objects, const Json& helicopterCollider = nullptr) {
    Json level = Json::parse(kEnemyLevel);
    if (!helicopterCollider.is_null()) level.back()["components"][1] = helicopterCollider;
    if (!objects.empty())
      for (const Json& o : Json::parse("[" + objects + "]")) level.push_back(o);
    std::string err;
    auto scene = app.scenes->loader().buildFromText(Json{{"objects", level}}.dump(),
                                                    "enemy_test.json", "scene_01", err);
    ASSERT_TRUE(scene) << err;
    app.engine.switchScene(std::move(scene));
    frame();
  }
  csHellicopter& helicopter() { return *get<csHellicopter>("Helicopter"); }
  csHellicopterHealth& health() { return *get<csHellicopterHealth>("Helicopter"); }
  // Puts the helicopter at `at`, down on the ground or not; published at once.
  void placeHelicopter(Vec3 at, bool grounded) {
    named("Helicopter")->transform().setPosition(at);
    helicopter().isPlayerGrounded = grounded;
    csHellicopter::currentLocation = at;
  }
  template <class T>
  T& on(std::string_view name) {
    T* c = get<T>(name);
    EXPECT_TRUE(c) << name;
    return *c;
  }

  static void resetClassWide() { test::resetClassWideFields(); }
};

// A cockroach from the game's template at `at`, facing +x; without way points it stands
// where it is while not chasing.
inline std::string roach(const std::string& name, Vec3 at) {
  return Json{{"template", "Cockroach"},
              {"name", name},
              {"position", {at.x, at.y, at.z}},
              {"rotation", {0, 90, 0}}}
      .dump();
}

}  // namespace sky::test
