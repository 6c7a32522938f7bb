// Crowd: agent slots with generations over dtCrowd, plus braking at the stopping
// distance (Detour itself only slows down in the last two radii of a path).
#include "engine/nav/crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/nav_mesh.h"

namespace sky {

namespace {

// A moving destination (an agent following a moving target) closer than this to the old
// one slides the end of the current path instead of planning a new one.
constexpr float kRetargetDistance = 1.0f;
// Agents brake towards a point this much inside their stopping distance so that the
// remaining distance does fall below it (a pure braking curve only approaches it).
constexpr float kArrivalMargin = 0.05f;
constexpr int kQueryNodes = 512;
// An agent past the detail distance turns cheap only this much farther out, so one
// walking along the border does not switch every frame.
constexpr float kDetailHysteresis = 5.0f;
// Parking: an agent idle this many steps in a row, clear of every other agent by this much
// and farther than its wake distance from every agent on the move, leaves Detour. The wake
// distance of an agent on the move is the range in which Detour looks for neighbours (the
// near one, whatever its detail) and a margin; the grid's cells are this wide.
constexpr uint16_t kParkSteps = 25;
constexpr float kParkClearance = 0.1f;
constexpr float kWakeMargin = 1.5f;
constexpr float kParkCell = 8.0f;
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

float wakeDistance(const AgentParams& p) { return p.radius * 12.0f + kWakeMargin; }
int cellCoord(float v) {
  return static_cast<int>(std::clamp(std::floor(v / kParkCell), -1e6f, 1e6f));
}

const float* raw(const glm::vec3& v) { return &v.x; }
glm::vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }
bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An idle agent (no destination, or braked to a stop at it) steers nowhere: it skips
// Detour's avoidance sampling and separation, and only stands its ground in collisions.
// A far one (out of the player's sight) skips the sampling and the per-frame visibility
// shortcut of its path, and looks for neighbours nearer; separation and collisions
// still keep it apart from the others.
dtCrowdAgentParams toDetour(const AgentParams& p, float maxSpeed, bool idle, bool far) {
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  d.maxSpeed = maxSpeed;
  // Far agents look for neighbours and walls in a quarter of the area: enough to keep
  // apart, and Detour's neighbour grid is then most of what is left of their cost.
  d.collisionQueryRange = p.radius * (far ? 6.0f : 12.0f);
  d.pathOptimizationRange = p.radius * 30.0f;
  d.separationWeight = 2.0f;
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (!far) d.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  if (p.avoidOthers && !idle) {
    d.updateFlags |= DT_CROWD_SEPARATION;
    if (!far) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  d.obstacleAvoidanceType = 0;
  d.queryFilterType = 0;
  return d;
}

bool pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

const AgentParams kNoParams{};

}  // namespace

Crowd::Crowd(const NavMesh& mesh, int capacity, float maxAgentRadius)
    : mesh_(mesh),
      maxRadius_(maxAgentRadius),
      slots_(static_cast<size_t>(std::max(1, capacity))),
      detourToSlot_(slots_.size(), kNoSlot),
      cellNext_(slots_.size(), kNoSlot) {
  size_t cells = 16;
  while (cells < 2 * slots_.size()) cells *= 2;
  cellHead_.assign(cells, kNoSlot);
  crowd_ = dtAllocCrowd();
  crowd_->init(capacity, maxAgentRadius, mesh.detour());
  // One avoidance setting for everyone: Detour's "medium" sampling, a fair price for
  // hundreds of agents.
  dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &oa);
  query_ = dtAllocNavMeshQuery();
  query_->init(mesh.detour(), kQueryNodes);
  freeSlots_.reserve(slots_.size());
  for (size_t i = slots_.size(); i-- > 0;) freeSlots_.push_back(static_cast<uint32_t>(i));
}

Crowd::~Crowd() {
  dtFreeNavMeshQuery(query_);
  dtFreeCrowd(crowd_);
}

const Crowd::Slot* Crowd::find(AgentId id) const {
  if (id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.used && s.generation == id.generation ? &s : nullptr;
}

Crowd::Slot* Crowd::find(AgentId id) {
  return const_cast<Slot*>(static_cast<const Crowd*>(this)->find(id));
}

bool Crowd::contains(AgentId id) const { return find(id) != nullptr; }

// Into Detour where it stands, on its way to its destination if it has one.
bool Crowd::placeInDetour(Slot& s) {
  const NavPoint near = mesh_.nearestPoint(s.position, searchExtents_);
  const glm::vec3 at = near.valid() ? near.position : s.position;
  const bool idle = !s.hasDestination;
  s.position = at;
  s.detour = -1;  // placed anew: judged from where it stands now
  s.appliedFar = false;
  const bool far = farFromFocus(s);
  const dtCrowdAgentParams p = toDetour(s.params, s.params.speed, idle, far);
  s.detour = crowd_->addAgent(raw(at), &p);
  if (s.detour >= 0) {
    detourToSlot_[static_cast<size_t>(s.detour)] = static_cast<uint32_t>(&s - slots_.data());
    if (s.hasDestination)
      crowd_->requestMoveTarget(s.detour, s.destinationPoly, raw(s.destination));
  }
  s.appliedMaxSpeed = s.params.speed;
  s.appliedIdle = idle;
  s.appliedFar = far;
  refresh(s);
  return s.detour >= 0;
}

void Crowd::leaveDetour(Slot& s) {
  if (s.detour >= 0) {
    crowd_->removeAgent(s.detour);
    detourToSlot_[static_cast<size_t>(s.detour)] = kNoSlot;
  }
  s.detour = -1;
  s.parked = false;
}

AgentId Crowd::add(const glm::vec3& position, const AgentParams& params) {
  if (freeSlots_.empty()) return {};
  const uint32_t index = freeSlots_.back();
  Slot& s = slots_[index];
  s.params = params;
  s.used = true;
  s.enabled = true;
  s.hasDestination = false;
  s.parked = false;
  s.idleSteps = 0;
  s.position = finite(position) ? position : glm::vec3(0.0f);
  if (!placeInDetour(s)) {
    s.used = false;
    return {};
  }
  freeSlots_.pop_back();
  ++count_;
  return {index, s.generation};
}

void Crowd::remove(AgentId id) {
  Slot* s = find(id);
  if (!s) return;
  leaveDetour(*s);
  s->used = false;
  ++s->generation;
  freeSlots_.push_back(id.index);
  --count_;
}

bool Crowd::setDestination(AgentId id, const glm::vec3& destination) {
  Slot* s = find(id);
  if (!s || (s->detour < 0 && !s->parked) || !finite(destination)) return false;
  // The same point again (a patrol asks every frame): nothing to snap, nothing to plan.
  if (s->hasDestination && destination == s->requested &&
      s->targetState != DT_CROWDAGENT_TARGET_FAILED && s->targetState != DT_CROWDAGENT_TARGET_NONE)
    return true;
  const NavPoint near = mesh_.nearestPoint(destination, searchExtents_);
  if (!near.valid()) return false;
  const glm::vec3 target = near.position;
  const dtPolyRef ref = near.polygon;
  const float* snapped = raw(target);
  if (s->parked) {
    bringBack(*s);
    if (s->detour < 0) return false;
  }
  dtCrowdAgent* ag = crowd_->getEditableAgent(s->detour);
  if (s->hasDestination && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
      ag->targetState != DT_CROWDAGENT_TARGET_NONE) {
    const float moved = dtVdist(snapped, raw(s->destination));
    if (moved < 1e-4f) {
      s->requested = destination;
      return true;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && moved < kRetargetDistance &&
        ag->corridor.moveTargetPosition(snapped, query_, &mesh_.filter()) &&
        dtVdist2D(ag->corridor.getTarget(), snapped) < 0.1f) {
      // Detour replans from targetRef/targetPos when the corridor breaks; keep them true.
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      ag->targetRef = ag->corridor.getLastPoly();
      s->destination = target;
      s->destinationPoly = ref;
      s->requested = destination;
      refresh(*s);
      return true;
    }
  }
  if (!crowd_->requestMoveTarget(s->detour, ref, snapped)) return false;
  s->hasDestination = true;
  s->destination = target;
  s->destinationPoly = ref;
  s->requested = destination;
  refresh(*s);
  return true;
}

void Crowd::clearDestination(AgentId id) {
  Slot* s = find(id);
  if (!s) return;
  s->hasDestination = false;
  if (s->detour >= 0) crowd_->resetMoveTarget(s->detour);
  refresh(*s);
}

bool Crowd::hasDestination(AgentId id) const {
  const Slot* s = find(id);
  return s && s->hasDestination;
}

glm::vec3 Crowd::destination(AgentId id) const {
  const Slot* s = find(id);
  if (!s) return glm::vec3(0.0f);
  return s->hasDestination ? s->destination : position(id);
}

bool Crowd::pathPending(AgentId id) const {
  const Slot* s = find(id);
  return s && (s->detour >= 0 || s->parked) && s->hasDestination && pending(s->targetState);
}

void Crowd::applyParams(Slot& s, float maxSpeed, bool idle, bool far) {
  const dtCrowdAgentParams p = toDetour(s.params, maxSpeed, idle, far);
  crowd_->updateAgentParameters(s.detour, &p);
  s.appliedMaxSpeed = maxSpeed;
  s.appliedIdle = idle;
  s.appliedFar = far;
}

void Crowd::setDetailFocus(const glm::vec3& point, float distance) {
  hasFocus_ = finite(point) && std::isfinite(distance);
  focus_ = point;
  detailDistance_ = std::max(0.0f, distance);
}

bool Crowd::farFromFocus(const Slot& s) const {
  if (!hasFocus_) return false;
  const float reach = detailDistance_ + (s.appliedFar ? 0.0f : kDetailHysteresis);
  return dtVdistSqr(raw(s.position), raw(focus_)) > reach * reach;
}

void Crowd::setSpeed(AgentId id, float speed) {
  if (Slot* s = find(id)) s->params.speed = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
}

void Crowd::setAcceleration(AgentId id, float acceleration) {
  Slot* s = find(id);
  if (!s) return;
  s->params.acceleration = std::isfinite(acceleration) ? std::max(0.0f, acceleration) : 0.0f;
  if (s->detour >= 0) applyParams(*s, s->appliedMaxSpeed, s->appliedIdle, s->appliedFar);
}

void Crowd::setStoppingDistance(AgentId id, float distance) {
  if (Slot* s = find(id))
    s->params.stoppingDistance = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
}

const AgentParams& Crowd::params(AgentId id) const {
  const Slot* s = find(id);
  return s ? s->params : kNoParams;
}

float Crowd::computeRemaining(const Slot& s) const {
  if (!s.hasDestination) return 0.0f;
  if (s.detour < 0) return s.remaining;  // parked or disabled: it has not moved since
  const dtCrowdAgent* ag = crowd_->getAgent(s.detour);
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return std::numeric_limits<float>::infinity();
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->state != DT_CROWDAGENT_STATE_WALKING)
    return dtVdist(ag->npos, raw(s.destination));
  // Through the known corners to the end of the corridor (the destination, or the
  // reachable point nearest to it).
  float sum = 0.0f;
  const float* from = ag->npos;
  for (int i = 0; i < ag->ncorners; ++i) {
    if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) break;
    sum += dtVdist(from, &ag->cornerVerts[i * 3]);
    from = &ag->cornerVerts[i * 3];
  }
  return sum + dtVdist(from, ag->corridor.getTarget());
}

void Crowd::refresh(Slot& s) {
  s.remaining = computeRemaining(s);
  if (s.parked) {
    if (!s.hasDestination) s.targetState = DT_CROWDAGENT_TARGET_NONE;
    return;
  }
  if (s.detour < 0) {
    s.velocity = glm::vec3(0.0f);
    s.onMesh = false;
    return;
  }
  const dtCrowdAgent* ag = crowd_->getAgent(s.detour);
  s.position = vec(ag->npos);
  s.velocity = vec(ag->vel);
  s.targetState = ag->targetState;
  s.onMesh = ag->state != DT_CROWDAGENT_STATE_INVALID;
}

float Crowd::remainingDistance(AgentId id) const {
  const Slot* s = find(id);
  return s ? s->remaining : 0.0f;
}

glm::vec3 Crowd::position(AgentId id) const {
  const Slot* s = find(id);
  return s ? s->position : glm::vec3(0.0f);
}

glm::vec3 Crowd::velocity(AgentId id) const {
  const Slot* s = find(id);
  return s ? s->velocity : glm::vec3(0.0f);
}

bool Crowd::onMesh(AgentId id) const {
  const Slot* s = find(id);
  return s && s->onMesh;
}

void Crowd::setEnabled(AgentId id, bool enabled) {
  Slot* s = find(id);
  if (!s || s->enabled == enabled) return;
  s->enabled = enabled;
  if (!enabled) {
    leaveDetour(*s);
    refresh(*s);
  } else {
    s->hasDestination = false;
    placeInDetour(*s);
  }
}

bool Crowd::enabled(AgentId id) const {
  const Slot* s = find(id);
  return s && s->enabled;
}

bool Crowd::warp(AgentId id, const glm::vec3& position) {
  Slot* s = find(id);
  if (!s || !finite(position)) return false;
  const NavPoint near = mesh_.nearestPoint(position, searchExtents_);
  if (!near.valid()) return false;
  s->position = near.position;
  if (s->parked) {
    bringBack(*s);
    return true;
  }
  if (s->detour < 0) return true;  // placed there when enabled again
  leaveDetour(*s);
  placeInDetour(*s);
  return true;
}

// Braking: the top speed from which the agent can still stop, at its acceleration, just
// inside the stopping distance; nothing once inside it. Idle once it has nowhere to go and
// has come to rest; busy again at once when sent.
void Crowd::steer(Slot& s) {
  float maxSpeed = s.params.speed;
  if (s.hasDestination) {
    const float r = s.remaining;
    if (std::isfinite(r)) {
      const float stop = s.params.stoppingDistance;
      const float d = r - std::max(0.0f, stop - kArrivalMargin);
      maxSpeed = (stop > 0.0f && r <= stop) || d <= 0.0f
                     ? 0.0f
                     : std::min(maxSpeed, std::sqrt(2.0f * s.params.acceleration * d));
    }
  }
  const bool idle = (!s.hasDestination || maxSpeed == 0.0f) &&
                    (s.appliedIdle || dtVlenSqr(raw(s.velocity)) < 1e-4f);
  if (s.parked) {
    if (!idle) bringBack(s);  // sent on, or let go on: steered from where it stands
    return;
  }
  s.idleSteps = idle ? static_cast<uint16_t>(std::min<int>(s.idleSteps + 1, kParkSteps)) : 0;
  const bool far = farFromFocus(s);
  if (maxSpeed != s.appliedMaxSpeed || idle != s.appliedIdle || far != s.appliedFar)
    applyParams(s, maxSpeed, idle, far);
}

// Clear of every agent Detour found near it (its nearest neighbour comes first).
bool Crowd::aloneInDetour(const Slot& s) const {
  const dtCrowdAgent* ag = crowd_->getAgent(s.detour);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  if (ag->nneis == 0) return true;
  const uint32_t other = detourToSlot_[static_cast<size_t>(ag->neis[0].idx)];
  const float r = other < slots_.size() ? slots_[other].params.radius : s.params.radius;
  const float clear = s.params.radius + r + kParkClearance;
  return ag->neis[0].dist > clear * clear;
}

void Crowd::park(Slot& s) {
  leaveDetour(s);
  s.parked = true;
  s.velocity = glm::vec3(0.0f);
  s.idleSteps = 0;
}

// Steered again from where it stands, its braking judged at once.
void Crowd::bringBack(Slot& s) {
  s.parked = false;
  s.idleSteps = 0;
  if (placeInDetour(s)) steer(s);
}

int Crowd::steering() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used && s.detour >= 0;
  return n;
}

uint32_t Crowd::cellOf(int x, int z) const {
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  return h & static_cast<uint32_t>(cellHead_.size() - 1);
}

// The agents on the move that are near a parked or parkable agent mark it. Whichever of
// the two groups is smaller is looked up from the other, on a grid of the larger one: a
// standing crowd with a few walkers, and a walking crowd with a few at rest, both cost
// little.
void Crowd::parkAndWake(int onGrid, int moving) {
  auto isMover = [](const Slot& s) { return s.used && s.detour >= 0 && !s.appliedIdle; };
  auto near = [](const Slot& mover, const Slot& rest) {
    const float dx = rest.position.x - mover.position.x, dz = rest.position.z - mover.position.z;
    const float within = wakeDistance(mover.params) + rest.params.radius;
    return dx * dx + dz * dz <= within * within;
  };
  // fill: the slots for which `on` holds go on the grid. around: visit(slot) for each slot
  // on the grid in the cells within `reach` of `from` (and some of other cells that share
  // their hash; the distance test sorts those out).
  auto fill = [&](auto on) {
    std::fill(cellHead_.begin(), cellHead_.end(), kNoSlot);
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (!on(slots_[i])) continue;
      const glm::vec3& p = slots_[i].position;
      uint32_t& head = cellHead_[cellOf(cellCoord(p.x), cellCoord(p.z))];
      cellNext_[i] = head;
      head = i;
    }
  };
  auto around = [&](const Slot& from, float reach, auto visit) {
    const glm::vec3& p = from.position;
    const int x1 = cellCoord(p.x + reach), z1 = cellCoord(p.z + reach);
    for (int x = cellCoord(p.x - reach); x <= x1; ++x)
      for (int z = cellCoord(p.z - reach); z <= z1; ++z)
        for (uint32_t j = cellHead_[cellOf(x, z)]; j != kNoSlot; j = cellNext_[j]) visit(slots_[j]);
  };
  if (moving > 0 && onGrid <= moving) {
    float reach = 0.0f;
    fill([&](const Slot& s) {
      if (isMover(s)) reach = std::max(reach, wakeDistance(s.params));
      return isMover(s);
    });
    for (Slot& r : slots_)
      if (r.onGrid)
        around(r, reach + r.params.radius,
               [&](const Slot& m) { r.nearMover = r.nearMover || near(m, r); });
  } else if (moving > 0) {
    fill([](const Slot& s) { return s.onGrid; });
    for (const Slot& m : slots_)
      if (isMover(m))
        around(m, wakeDistance(m.params) + maxRadius_,
               [&](Slot& r) { r.nearMover = r.nearMover || near(m, r); });
  }
  for (Slot& s : slots_) {
    if (!s.onGrid) continue;
    s.onGrid = false;
    if (s.parked && s.nearMover)
      bringBack(s);
    else if (!s.parked && !s.nearMover)
      park(s);
  }
}

// Could leave Detour: at rest long enough, on the mesh with its path settled, and clear of
// the agents near it.
bool Crowd::parkable(const Slot& s) const {
  return s.used && s.enabled && s.detour >= 0 && s.appliedIdle && s.idleSteps >= kParkSteps &&
         s.onMesh && !pending(s.targetState) && s.targetState != DT_CROWDAGENT_TARGET_FAILED &&
         aloneInDetour(s);
}

void Crowd::update(float dt) {
  if (!(dt > 0.0f)) return;
  int onGrid = 0, moving = 0;
  for (Slot& s : slots_) {
    if (!s.used || (s.detour < 0 && !s.parked)) continue;
    steer(s);
    s.onGrid = s.parked || parkable(s);
    s.nearMover = false;
    onGrid += s.onGrid;
    moving += s.detour >= 0 && !s.appliedIdle;
  }
  if (onGrid > 0) parkAndWake(onGrid, moving);
  crowd_->update(dt, nullptr);
  // One walk over Detour's agents copies out what the game reads; the next slot's agent is
  // asked for ahead, since thousands of them do not stay in the cache.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (i + kAhead < slots_.size() && slots_[i + kAhead].detour >= 0) {
      const dtCrowdAgent* next = crowd_->getAgent(slots_[i + kAhead].detour);
      __builtin_prefetch(next->corridor.getTarget());
      __builtin_prefetch(next->npos);
      __builtin_prefetch(next->vel);
      __builtin_prefetch(next->cornerVerts);
      __builtin_prefetch(&next->targetState);
    }
    Slot& s = slots_[i];
    if (s.used && s.detour >= 0) refresh(s);
  }
}

}  // namespace sky
