/*
 * Looks up the respawn component once at creation, then sorts what leaves the trigger: a living
 * enemy is killed through its described operation, a player object is handed to the placer.
 */
#include "game/helicopter/game_limits.h"

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/physics/collider.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_placer.h"

namespace sky {

namespace {
// Enemy_Health belongs to the enemies, which depend on the helicopter; it is reached by its
// type, its described "isDead" and its operation "Kill", so the dependency stays one-way.
constexpr const char* kEnemyHealthType = "Enemy_Health";
constexpr const char* kIsDead = "isDead";
constexpr const char* kKill = "Kill";
}  // namespace

void GameLimits::describe(Fields& f) {
  Component::describe(f);
  f.field("playerRespawn", playerRespawn);
}

void GameLimits::onCreate() {
  playerRespawn.reset();
  GameObject* respawn = scene().findWithTag(Tags::PLAYER_RESPAWN);
  // HelicopterPlacer is an interface beside Component, so the cast crosses to the Component that a
  // Ref can hold; onTriggerExit casts back.
  if (auto* placer = respawn ? respawn->getComponent<HelicopterPlacer>() : nullptr)
    playerRespawn = dynamic_cast<Component*>(placer)->selfRef();
  else
    engine().log.error("GameLimits: no PlayerRespawn on an object tagged \"" +
                       Tags::PLAYER_RESPAWN + "\"; a helicopter leaving the world is lost");
}

void GameLimits::onTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.layer() == Layers::enemiesLayer) {
    if (Component* enemy = o.getComponent(kEnemyHealthType)) {
      const std::optional<Json> dead = readField(*enemy, kIsDead, nullptr);
      // An empty result, when the field can't be read, counts as not alive: no kill and no count.
      if (dead && *dead == false) {
        if (std::string err = callOperation(*enemy, kKill, Json::array(), nullptr); !err.empty())
          engine().log.error("GameLimits: " + err);
        ++enemiesOutScene;
      }
    }
  }
  // Tested apart from the enemy layer; an empty reference casts to null, and then nothing is
  // respawned.
  if (o.tag() == Tags::PLAYER)
    if (auto* placer = dynamic_cast<HelicopterPlacer*>(playerRespawn.get())) placer->Respawn(o);
}

}  // namespace sky
