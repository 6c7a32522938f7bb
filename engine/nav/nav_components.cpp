/*
 * Links scene objects to the crowd: the agent component hands its wishes to Crowd and copies the
 * resulting motion back into its transform. Enabling only attaches the agent to the navigation
 * system; the link to a crowd is made and cut in placed(), and until then setters just store their
 * values. From there a frame runs pushChanges, the crowd's step, then pullMotion. The last written
 * position and the transform's change stamp tell the agent's own writes from those of other code.
 * The surface component holds build settings and notifies the navigation system.
 */
#include "engine/nav/nav_components.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/ground_heights.h"
#include "engine/nav/nav_system.h"

namespace sky {

// ---- NavMeshAgent ----------------------------------------------------------------------

void NavMeshAgent::describe(Fields& f) {
  Component::describe(f);
  f.field("speed", speed_);
  f.field("acceleration", acceleration_);
  f.field("stoppingDistance", stoppingDistance_);
  f.field("angularSpeed", angularSpeed_);
  f.field("updateRotation", updateRotation_);
  f.field("radius", radius_);
  f.field("height", height_);
  f.field("avoidOthers", avoidOthers_);
  // Writing this field bypasses setDestination; pushChanges notices it by comparing with
  // appliedDestination_.
  f.field("destination", destination_);
  f.field("remainingDistance", remainingDistance_);
  f.field("velocity", velocity_);
  f.field("pathPending", pathPending_);
  f.field("isOnNavMesh", isOnNavMesh_);
  f.op("SetDestination", this, &NavMeshAgent::SetDestinationOp);
  f.op("ResetPath", this, &NavMeshAgent::ResetPathOp);
  f.op("Warp", this, &NavMeshAgent::WarpOp);
}

// Logs the missing system once per component, however often it is asked for. onDisable looks the
// system up directly and so stays silent.
NavSystem* NavMeshAgent::system() {
  NavSystem* s = scene().system<NavSystem>();
  if (!s && !warnedNoSystem_) {
    warnedNoSystem_ = true;
    engine().log.error("NavMeshAgent on \"" + gameObject().name() +
                       "\": this scene has no navigation (installNavigation was not called)");
  }
  return s;
}

void NavMeshAgent::onEnable() {
  hasDestination_ = appliedHasDestination_ = false;
  // Counts the value already in the field as handled, so that the agent starts without a
  // destination until a different one is written.
  appliedDestination_ = destination_;
  if (NavSystem* s = system()) s->attach(*this);
}

void NavMeshAgent::onDisable() {
  if (crowd_) {
    // Must be read before remove(), after which the id is unknown; remainingDistance() returns
    // this copy while there is no crowd.
    remainingDistance_ = crowd_->remainingDistance(id_);
    crowd_->remove(id_);
  }
  placed(nullptr, {});
  if (NavSystem* s = scene().system<NavSystem>()) s->detach(*this);
}

// The full set of values for placing an agent. Later on, pushChanges compares only speed, stopping
// distance and acceleration.
AgentParams NavMeshAgent::params() const {
  AgentParams p;
  p.radius = radius_;
  p.height = height_;
  p.speed = speed_;
  p.acceleration = acceleration_;
  p.stoppingDistance = stoppingDistance_;
  p.avoidOthers = avoidOthers_;
  return p;
}

// Starts from a clean state both ways: any destination is dropped whether the agent enters a crowd
// or leaves it. The caller must pass an id that belongs to `crowd`.
void NavMeshAgent::placed(Crowd* crowd, AgentId id, const GroundHeights* ground, float reach) {
  crowd_ = crowd;
  id_ = id;
  ground_ = crowd ? ground : nullptr;
  groundReach_ = reach;
  hasDestination_ = appliedHasDestination_ = false;
  appliedDestination_ = destination_;
  velocity_ = Vec3(0.0f);
  pathPending_ = false;
  isOnNavMesh_ = crowd && crowd->onMesh(id);
  if (!crowd) return;
  // Stand on the mesh at once, as the game will see it from the next step on.
  lastPulled_ = crowd->position(id);
  transform().setPosition(standing());
  // writtenStamp_ is left alone here; if the next pushChanges sees another stamp, it finds the
  // object still at lastWritten_ and takes the stamp over without a warp.
  lastWritten_ = transform().position();
}

bool NavMeshAgent::setDestination(Vec3 target) {
  if (!crowd_ || !crowd_->setDestination(id_, target)) return false;
  // Changed only once the crowd has accepted, so a refusal leaves everything as it was. This is
  // the point as asked for, not the one snapped to the mesh, so that pushChanges finds both equal
  // and does not send it again.
  destination_ = appliedDestination_ = target;
  hasDestination_ = appliedHasDestination_ = true;
  remainingDistance_ = crowd_->remainingDistance(id_);
  pathPending_ = crowd_->pathPending(id_);
  return true;
}

void NavMeshAgent::resetPath() {
  hasDestination_ = appliedHasDestination_ = false;
  // destination_ keeps its old value but counts as handled; otherwise pushChanges would send the
  // agent straight back there.
  appliedDestination_ = destination_;
  remainingDistance_ = 0.0f;
  if (crowd_) crowd_->clearDestination(id_);
}

bool NavMeshAgent::warp(Vec3 position) {
  if (!crowd_ || !crowd_->warp(id_, position)) return false;
  // Read back, since the crowd chooses the nearest mesh point, which may differ from `position`.
  lastPulled_ = crowd_->position(id_);
  transform().setPosition(standing());
  lastWritten_ = transform().position();
  return true;
}

void NavMeshAgent::setSpeed(float speed) {
  speed_ = speed;
  if (crowd_) crowd_->setSpeed(id_, speed);
}

void NavMeshAgent::setStoppingDistance(float distance) {
  stoppingDistance_ = distance;
  if (crowd_) crowd_->setStoppingDistance(id_, distance);
}

void NavMeshAgent::setAcceleration(float acceleration) {
  acceleration_ = acceleration;
  if (crowd_) crowd_->setAcceleration(id_, acceleration);
}

float NavMeshAgent::remainingDistance() const {
  return crowd_ ? crowd_->remainingDistance(id_) : remainingDistance_;
}

Vec3 NavMeshAgent::velocity() const { return crowd_ ? crowd_->velocity(id_) : Vec3(0.0f); }

bool NavMeshAgent::pathPending() const { return crowd_ && crowd_->pathPending(id_); }

bool NavMeshAgent::isOnNavMesh() const { return crowd_ && crowd_->onMesh(id_); }

void NavMeshAgent::pushChanges() {
  if (!crowd_) return;
  // Someone else moved the object (a spawner, a script): the agent follows.
  // Asked again each frame while the mesh refuses the spot.
  if (transform().changeStamp() != writtenStamp_) {
    const Vec3 p = transform().position();
    // A new stamp alone does not prove a move, so the distance decides; up to 1e-3 the crowd is
    // left undisturbed.
    const bool moved = distance(p, lastWritten_) > 1e-3f;
    if (!moved || crowd_->warp(id_, p)) {
      // Skipped along with the stamp when the warp is refused, which is what makes the next frame
      // try again. After a warp, pullMotion puts the object at the crowd's point if that differs
      // from lastPulled_.
      if (moved) lastWritten_ = p;
      writtenStamp_ = transform().changeStamp();
    }
  }
  // Fields written through the description (scene data, the headless runner).
  const AgentParams& now = crowd_->params(id_);
  // The crowd's own copy is the record of what was last handed over, so these three need no
  // applied members.
  if (now.speed != speed_) crowd_->setSpeed(id_, speed_);
  if (now.stoppingDistance != stoppingDistance_)
    crowd_->setStoppingDistance(id_, stoppingDistance_);
  if (now.acceleration != acceleration_) crowd_->setAcceleration(id_, acceleration_);
  if (destination_ != appliedDestination_ && !setDestination(destination_))
    appliedDestination_ = destination_;  // refused (no mesh there): not asked again
}

Vec3 NavMeshAgent::standing() const {
  Vec3 p = crowd_->position(id_);
  // Only the height changes; x and z stay the crowd's.
  if (ground_) p.y = ground_->heightNear(p, groundReach_);
  return p;
}

void NavMeshAgent::pullMotion(float dt) {
  if (!crowd_) return;
  // A standing agent leaves its transform alone: what did not move costs nothing later.
  if (const Vec3 at = crowd_->position(id_); at != lastPulled_) {
    // Kept apart from lastWritten_ because the object's height may come from the ground. Comparing
    // the crowd's point with the object's would make a resting agent look moved every frame.
    lastPulled_ = at;
    transform().setPosition(standing());
    lastWritten_ = transform().position();
  }
  velocity_ = crowd_->velocity(id_);
  remainingDistance_ = crowd_->remainingDistance(id_);
  pathPending_ = crowd_->pathPending(id_);
  isOnNavMesh_ = crowd_->onMesh(id_);
  // Face the way it walks, turning at most angularSpeed degrees per second.
  const Vec3 flat(velocity_.x, 0.0f, velocity_.z);
  // Below 0.1 units per second the heading is too uncertain to follow, so the object keeps its
  // facing. At 120 degrees per second and a dt of 0.02 it turns by at most 2.4 degrees.
  if (updateRotation_ && dt > 0.0f && magnitude(flat) > 0.1f)
    transform().setRotation(
        rotateTowards(transform().rotation(), lookRotation(flat), angularSpeed_ * dt));
  // Taken after both the position and the rotation are written, or pushChanges would take the
  // agent's own turn for someone else's change.
  writtenStamp_ = transform().changeStamp();
}

// ---- NavMeshSurface --------------------------------------------------------------------

void NavMeshSurface::describe(Fields& f) {
  Component::describe(f);
  f.field("mesh", mesh);
  f.field("walkableLayer", walkableLayer);
  f.field("obstacleLayers", obstacleLayers);
  f.field("cellSize", cellSize);
  f.field("cellHeight", cellHeight);
  f.field("agentRadius", agentRadius);
  f.field("agentHeight", agentHeight);
  f.field("agentMaxClimb", agentMaxClimb);
  f.field("agentMaxSlope", agentMaxSlope);
  f.field("tileSize", tileSize);
  f.field("capacity", capacity);
  f.op("Rebuild", this, &NavMeshSurface::RebuildOp);
}

void NavMeshSurface::onEnable() {
  // Unlike an agent, a surface in a scene without navigation does nothing and logs nothing.
  if (NavSystem* s = scene().system<NavSystem>()) s->surfaceAppeared();
}

void NavMeshSurface::RebuildOp() {
  // Nothing in this component reacts to a written field, so changed settings are followed by this
  // operation to ask for a build.
  if (NavSystem* s = scene().system<NavSystem>()) s->build(false);
}

}  // namespace sky
