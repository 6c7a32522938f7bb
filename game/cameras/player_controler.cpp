/*
 * Walks a character by reading the virtual axes after the frame's updates and asking its rigid
 * body to move. Move records each request in pendingMove_, and onPhysicsStep clears it, since from
 * then on the body's own position counts again. With no body or no Input, nothing moves.
 */
#include "game/cameras/player_controler.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/helicopter/ground_probe.h"

namespace sky {

void PlayerControler::describe(Fields& f) {
  Component::describe(f);
  f.field("speed", speed);
  f.field("hAxis", hAxis);
  f.field("vAxis", vAxis);
  f.field("followGround", followGround);
}

void PlayerControler::onFirstRun() {
  if (Rigidbody* body = gameObject().getComponent<Rigidbody>())
    rigidBody = body->selfRef<Rigidbody>();
  else
    engine().log.error("PlayerControler on \"" + gameObject().name() +
                       "\": no Rigidbody on its object; it does not walk");
}

void PlayerControler::Move() {
  Rigidbody* body = rigidBody.get();
  const Input* input = engine().find<Input>();
  if (!body || !input) return;
  const VirtualInput& vi = input->virtualInput;
  hAxis = clamp(vi.axisValue("Horizontal"), -kMaxSideways, kMaxSideways);
  vAxis = vi.axisValue("Vertical");
  const Vec3 d = Vec3(hAxis, 0, vAxis) * speed * engine().time.fixedDeltaTime;
  // Placed elsewhere since (a respawn, a script): that place counts, not the old move.
  const Vec3 at = transform().position();  // the body's, or where it was just placed
  // With speed 5, a step of 0.02 and full forward, each frame adds 0.1. Two frames before one
  // physics step ask for 0.1 and then 0.2, although the body still reads 0. Exact comparison works
  // because an unmoved body reports the same position.
  const Vec3 base = pendingMove_ && pendingMove_->from == at ? pendingMove_->to : at;
  Vec3 goal = base + transform().rotation() * d;
  // When no ground is found, the goal keeps the height it was built from.
  if (float ground = 0; followGround && groundHeightAt(scene(), goal, 2.0f, ground))
    goal.y = ground;
  body->movePosition(goal);
  // Stores where the body is now and not base, because the next frame compares this with the
  // body's position.
  pendingMove_ = PendingMove{at, goal};
}

}  // namespace sky
