// Enemy_Respawn: places groups of cockroaches around respawn points, as children of the
// object tagged "ScaleWorld". Each enemy gets its own offset within respawnRadius on x and
// z (y stays the point's), the point's rotation and a uniform scale in
// [minEnemyScale, maxEnemyScale]. The base of Enemy_RespawnManager, which calls
// RespawnCucarachas for every wave.
//
// Way points: the children of a respawn point are its patrol ring; an enemy created there
// whose Enemy_AI has no way points of its own patrols that ring.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sky {

class Enemy_Respawn : public Component {
  SKY_COMPONENT(Enemy_Respawn)
 public:
  Ref<GameObject> cucaracha;  // the enemy template
  std::vector<Ref<GameObject>> respawnPoints;
  Vec3 originPoint{0.0f};  // working value: where the enemy being placed goes
  float respawnRadius = 3;
  float minEnemyScale = 0.7f;
  float maxEnemyScale = 1.4f;
  Ref<GameObject> scaleWorld;  // found when it first runs

  void describe(Fields& f) override;
  void onFirstRun() override;

  // Creates `cucarachas` enemies around respawnPoints[respawnPoint]; a bad index or a
  // missing template is logged and creates nothing.
  void RespawnCucarachas(int cucarachas, int respawnPoint);

 protected:
  void describeRespawn(Fields& f);
};

}  // namespace sky
