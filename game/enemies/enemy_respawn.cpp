/*
 * Creates a group of enemies from one template, scattered around a chosen respawn point.
 * onFirstRun finds the object they are parented to; RespawnCucarachas checks the template and the
 * point once, then places, scales and gives a patrol ring to each copy. describeRespawn is
 * separate from describe so that a derived class can list these fields within its own description.
 */
#include "game/enemies/enemy_respawn.h"

#include "engine/core/engine.h"
#include "game/enemies/enemy_ai.h"
#include "game/foundation/identifiers.h"

namespace sky {

void Enemy_Respawn::describe(Fields& f) {
  Component::describe(f);
  describeRespawn(f);
}

void Enemy_Respawn::describeRespawn(Fields& f) {
  f.field("cucaracha", cucaracha);
  f.field("respawnPoints", respawnPoints);
  f.field("originPoint", originPoint);
  f.field("respawnRadius", respawnRadius);
  f.field("minEnemyScale", minEnemyScale);
  f.field("maxEnemyScale", maxEnemyScale);
  f.field("scaleWorld", scaleWorld);
  f.op("RespawnCucarachas", this, &Enemy_Respawn::RespawnCucarachas);
}

void Enemy_Respawn::onFirstRun() {
  if (GameObject* world = scene().findWithTag(Tags::SCALE_WORLD))
    scaleWorld = world->selfRef();
  else
    engine().log.error(std::string(typeName()) + ": no object tagged \"" + Tags::SCALE_WORLD +
                       "\"; enemies are created at the scene's root");
}

void Enemy_Respawn::RespawnCucarachas(int cucarachas, int respawnPoint) {
  GameObject* original = cucaracha.get();
  // An index inside the list whose reference is empty ends in the same error as one outside it.
  const bool known = respawnPoint >= 0 && respawnPoint < static_cast<int>(respawnPoints.size());
  GameObject* point = known ? respawnPoints[respawnPoint].get() : nullptr;
  if (!original || !point) {
    engine().log.error(
        std::string(typeName()) + " on \"" + gameObject().name() + "\": " +
        (!original ? "no enemy template" : "no respawn point " + std::to_string(respawnPoint)) +
        "; no enemies created");
    return;
  }
  Random& random = engine().random;
  Transform& at = point->transform();
  Transform* parent = scaleWorld ? &scaleWorld->transform() : nullptr;
  for (int i = 0; i < cucarachas; ++i) {
    // Starts again from the point for each enemy, so the offsets do not add up over the group.
    originPoint = at.position();
    // The axes are drawn separately, so the group fills a square and not a circle: with a radius
    // of 3, an enemy in a corner stands about 4.2 units from the point.
    originPoint.x += random.range(-respawnRadius, respawnRadius);
    originPoint.z += random.range(-respawnRadius, respawnRadius);
    const float scale = random.range(minEnemyScale, maxEnemyScale);
    GameObject* enemy = scene().instantiate(*original, originPoint, at.rotation(), parent);
    if (!enemy) continue;
    // Replaces the template's own local scale instead of multiplying it.
    enemy->transform().setLocalScale(Vec3(scale));
    auto* ai = enemy->getComponent<Enemy_AI>();
    // The ring is filled in the order of the point's children, which is the order Enemy_AI walks
    // it.
    if (ai && ai->patrolWayPoints.empty())
      for (Transform* wayPoint : at.children())
        ai->patrolWayPoints.push_back(wayPoint->gameObject().selfRef());
  }
}

}  // namespace sky
