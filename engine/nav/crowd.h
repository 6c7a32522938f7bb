// A crowd of agents walking on one NavMesh (Detour's dtCrowd underneath): each agent
// has a destination, a speed, an acceleration and a stopping distance; the crowd plans
// paths, steers around walls and other agents, and brakes so that an agent comes to
// rest at its stopping distance from the destination.
//
// An agent at rest with nobody on the move near it is taken out of Detour's steering
// (parked) and put back as soon as it is sent on or someone comes near: it reads the same
// meanwhile, and a standing crowd costs Detour nothing.
//
// Who calls what: the scene's navigation system owns the Crowd and calls update() once
// per frame, after the per-frame steps (which set destinations and speeds) and before
// the after-updates (which read positions and velocities). Time in seconds, distances
// in scene units, speeds in units per second.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

class dtCrowd;
class dtNavMeshQuery;

namespace sky {

class NavMesh;

struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;         // top speed
  float acceleration = 8.0f;  // also the braking rate
  float stoppingDistance = 0.0f;
  bool avoidOthers = true;  // steer around and keep apart from other agents
};

// A handle to an agent; reads as unknown once the agent has been removed.
struct AgentId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  bool operator==(const AgentId&) const = default;
};

class Crowd {
 public:
  // `mesh` must outlive the crowd. `capacity` agents at most (enabled or not);
  // no agent may be wider than `maxAgentRadius`.
  Crowd(const NavMesh& mesh, int capacity, float maxAgentRadius = 1.0f);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Adds an enabled agent standing at the mesh point nearest `position` (within the
  // search box). Gives an unknown id when the crowd is full; an agent too far from the
  // mesh is added but stays where it is (onMesh() false) until warped onto the mesh.
  AgentId add(const glm::vec3& position, const AgentParams& params);
  void remove(AgentId id);
  bool contains(AgentId id) const;
  int size() const { return count_; }
  // Agents in Detour's steering: the enabled ones less those parked at rest.
  int steering() const;
  int capacity() const { return static_cast<int>(slots_.size()); }

  // Sends the agent to the mesh point nearest `destination`. False (and the old
  // destination kept) when the agent is unknown or disabled, or no mesh is near.
  // Setting the same destination again keeps the path that is being followed.
  bool setDestination(AgentId id, const glm::vec3& destination);
  void clearDestination(AgentId id);  // stops (braking) and forgets the destination
  bool hasDestination(AgentId id) const;
  glm::vec3 destination(AgentId id) const;  // on the mesh; the agent's position if none
  // True while the path to a new destination is still being planned.
  bool pathPending(AgentId id) const;

  void setSpeed(AgentId id, float speed);  // 0 stops the agent (braking)
  void setAcceleration(AgentId id, float acceleration);
  void setStoppingDistance(AgentId id, float distance);
  const AgentParams& params(AgentId id) const;

  // Distance left along the path to the destination: exact when the end is among the
  // next four corners of the path, otherwise those corners plus the straight line from
  // the last of them (never more than the true length). The straight-line distance
  // while the path is pending; 0 without a destination; infinity when planning failed.
  // A disabled agent keeps the value it had when disabled.
  float remainingDistance(AgentId id) const;
  glm::vec3 position(AgentId id) const;
  glm::vec3 velocity(AgentId id) const;  // zero when disabled
  bool onMesh(AgentId id) const;

  // A disabled agent leaves the simulation: it neither moves nor blocks others, and
  // reports zero velocity. Enabling places it again at its last position (or where it
  // was warped) with no destination.
  void setEnabled(AgentId id, bool enabled);
  bool enabled(AgentId id) const;

  // Moves the agent at once to the mesh point nearest `position`, keeping its
  // destination. False, and no move, when no mesh is near.
  bool warp(AgentId id, const glm::vec3& position);

  // Steps every enabled agent by `dt` seconds; dt <= 0 (a paused game) moves nothing.
  void update(float dt);

  // Detail by distance: agents farther than `distance` from `point` (where the player
  // looks) steer without velocity sampling and path shortcuts, Detour's largest costs per
  // agent; they still keep apart and follow their paths. Nearer agents steer fully. Set
  // once per frame; without a focus every agent steers fully.
  void setDetailFocus(const glm::vec3& point, float distance);
  void clearDetailFocus() { hasFocus_ = false; }

  // The box around a requested point searched for the mesh (half sizes).
  void setSearchExtents(const glm::vec3& halfExtents) { searchExtents_ = halfExtents; }
  const glm::vec3& searchExtents() const { return searchExtents_; }

 private:
  struct Slot {
    uint32_t generation = 0;
    bool used = false;
    bool enabled = false;
    int detour = -1;  // index in dtCrowd; -1 while disabled
    AgentParams params;
    // What the game reads, copied from Detour's agent after each step and after every
    // call that changes the agent (refresh): Detour's agents are some 600 bytes each, and
    // with thousands of them every read after the step would wait for memory again.
    glm::vec3 position{0.0f};  // also where a disabled agent stands
    glm::vec3 velocity{0.0f};
    float remaining = 0.0f;  // computeRemaining; kept while disabled or parked
    unsigned char targetState = 0;
    bool onMesh = false;
    bool hasDestination = false;
    glm::vec3 destination{0.0f};  // on the mesh
    glm::vec3 requested{0.0f};    // as asked for, before snapping
    uint32_t destinationPoly = 0;
    float appliedMaxSpeed = -1.0f;  // what Detour was last told, to skip needless updates
    bool appliedIdle = false;
    bool appliedFar = false;  // steering with the cheap set (far from the focus)
    bool parked = false;      // out of Detour at rest: detour is -1, the copies above hold
    uint16_t idleSteps = 0;   // steps in a row idle in Detour, up to kParkSteps
    bool onGrid = false;      // parked, or parkable: looked at by parkAndWake this step
    bool nearMover = false;   // parkAndWake's mark: an agent on the move is near
  };

  const Slot* find(AgentId id) const;
  Slot* find(AgentId id);
  bool placeInDetour(Slot& slot);
  void leaveDetour(Slot& slot);  // out of Detour, neither steered nor parked
  void applyParams(Slot& slot, float maxSpeed, bool idle, bool far);
  bool farFromFocus(const Slot& slot) const;
  float computeRemaining(const Slot& slot) const;
  void refresh(Slot& slot);
  void steer(Slot& slot);
  bool parkable(const Slot& slot) const;
  bool aloneInDetour(const Slot& slot) const;
  void park(Slot& slot);
  void bringBack(Slot& slot);
  void parkAndWake(int onGrid, int moving);
  uint32_t cellOf(int x, int z) const;

  const NavMesh& mesh_;
  float maxRadius_;
  dtCrowd* crowd_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;  // for moving targets; the crowd keeps its own
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> detourToSlot_;  // slot of each Detour agent index
  // parkAndWake's grid of parked and parkable agents: the first slot per cell, the next.
  std::vector<uint32_t> cellHead_;
  std::vector<uint32_t> cellNext_;
  int count_ = 0;
  glm::vec3 searchExtents_{2.0f, 4.0f, 2.0f};
  bool hasFocus_ = false;
  glm::vec3 focus_{0.0f};
  float detailDistance_ = 0.0f;
};

}  // namespace sky
