// Navigation components.
//
// NavMeshAgent: walks its object over the scene's navigation mesh (see nav_system.h for
// when it moves). Fields (scene names): "speed", "acceleration", "stoppingDistance",
// "angularSpeed" (degrees per second the object turns to face where it walks),
// "updateRotation", "radius", "height", "avoidOthers"; "destination" (writing it sends
// the agent there at the next frame). Read for traces: "remainingDistance", "velocity",
// "pathPending", "isOnNavMesh". Operations: "SetDestination"(position), "ResetPath",
// "Warp"(position). Disabling the component takes the agent out of the crowd (it stops
// at once, velocity zero); enabling it places the agent again where its object stands,
// without a destination. Moving the object's transform while enabled warps the agent.
//
// NavMeshSurface: one per level scene; what the mesh is built from. Fields: "mesh" (a
// content/navmesh name, may be empty), "walkableLayer" (the layer of the ground),
// "obstacleLayers", "cellSize", "cellHeight", "agentRadius", "agentHeight",
// "agentMaxClimb", "agentMaxSlope", "tileSize", "capacity" (agents at most, 512).
// Operation: "Rebuild".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/nav/crowd.h"

namespace sky {

class GroundHeights;
class NavSystem;

class NavMeshAgent : public Component {
  SKY_COMPONENT(NavMeshAgent)
 public:
  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  // False (destination unchanged) when the agent is not on a mesh or no mesh is near.
  bool setDestination(Vec3 target);
  void resetPath();
  bool warp(Vec3 position);
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }

  float speed() const { return speed_; }
  void setSpeed(float speed);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float distance);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float acceleration);

  float remainingDistance() const;  // see Crowd::remainingDistance
  Vec3 velocity() const;
  bool pathPending() const;
  bool isOnNavMesh() const;

  // NavSystem: the agent was placed in the crowd (or taken out: `crowd` null). With
  // `ground`, its object stands on the true ground under the agent (within `reach`).
  void placed(Crowd* crowd, AgentId id, const GroundHeights* ground = nullptr, float reach = 0);
  // NavSystem, before the crowd steps: hands over what the game changed.
  void pushChanges();
  // NavSystem, after the crowd stepped `dt` seconds: moves the object.
  void pullMotion(float dt);
  AgentParams params() const;

 private:
  void SetDestinationOp(Vec3 target) { setDestination(target); }
  void ResetPathOp() { resetPath(); }
  void WarpOp(Vec3 position) { warp(position); }
  NavSystem* system();
  // Where the object stands: the agent's point, put down on the ground when known.
  Vec3 standing() const;

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float angularSpeed_ = 120.0f;
  bool updateRotation_ = true;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool avoidOthers_ = true;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  // Outputs, refreshed every frame for traces.
  float remainingDistance_ = 0.0f;
  Vec3 velocity_{0.0f};
  bool pathPending_ = false;
  bool isOnNavMesh_ = false;

  Crowd* crowd_ = nullptr;
  AgentId id_;
  const GroundHeights* ground_ = nullptr;
  float groundReach_ = 0.0f;
  Vec3 appliedDestination_{0.0f};
  bool appliedHasDestination_ = false;
  Vec3 lastWritten_{0.0f};
  Vec3 lastPulled_{0.0f};                 // the crowd's position the transform was last put at
  uint64_t writtenStamp_ = ~uint64_t(0);  // the transform's changeStamp after our last write
  bool warnedNoSystem_ = false;
};

class NavMeshSurface : public Component {
  SKY_COMPONENT(NavMeshSurface)
 public:
  void describe(Fields& f) override;
  void onEnable() override;

  std::string mesh;
  std::string walkableLayer;
  std::vector<std::string> obstacleLayers;
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.9f;
  float agentMaxSlope = 45.0f;
  int tileSize = 64;
  int capacity = 512;

 private:
  void RebuildOp();
};

}  // namespace sky
