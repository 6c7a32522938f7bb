#include "game/cameras/player_controler.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void PlayerControler::describe(Fields& f) {
  Component::describe(f);
  f.field("speed", speed);
  f.field("hAxis", hAxis);
  f.field("vAxis", vAxis);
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
  const Vec3 goal = pendingMove_.value_or(body->position()) + transform().rotation() * d;
  body->movePosition(goal);
  pendingMove_ = goal;
}

}  // namespace sky
