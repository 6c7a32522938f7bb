#include "game/helicopter/helicopter_controller.h"

#include <algorithm>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/helicopter/ground_probe.h"

namespace sky {

void HelicopterController::describe(Fields& f) {
  Component::describe(f);
  f.field("speed", speed);
  f.field("hAxis", hAxis);
  f.field("vAxis", vAxis);
  f.field("lastVAxixValue", lastVAxixValue);
  f.field("gravity", gravity);
  f.field("isGravityZero", isGravityZero);
  f.field("groundClearance", groundClearance);
}

void HelicopterController::onFirstRun() {
  if (Rigidbody* body = gameObject().getComponent<Rigidbody>())
    HelicopterModel = body->selfRef<Rigidbody>();
  else
    engine().log.error("HelicopterController on \"" + gameObject().name() +
                       "\": no Rigidbody on its object; it does not move");
}

void HelicopterController::BuildUpSink() {
  Log& log = engine().log;
  if (!isGravityZero) {
    // Once per build-up, not every frame: a helicopter left without vertical input would
    // otherwise write a line per frame to the log file for as long as the game runs.
    log.info("coroutine");
    gravity = 0;
    isGravityZero = true;
  }
  if (gravity < kMaxGravity) {
    std::ostringstream text;
    text << "increasing gravity:  " << gravity;
    log.info(text.str());
    gravity += kGravityStep;
  } else {
    gravity = kMaxGravity;
  }
}

void HelicopterController::Move() {
  const Input* input = engine().find<Input>();
  if (input) {
    hAxis = input->virtualInput.axisValue("Horizontal");
    vAxis = input->virtualInput.axisValue("Vertical");
  }
  if (vAxis != 0) {
    lastVAxixValue = vAxis;
    isGravityZero = false;
  } else {
    BuildUpSink();
  }
  Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  const Vec3 d = Vec3(hAxis, vAxis, 0) * speed * engine().time.fixedDeltaTime - Vec3(0, gravity, 0);
  // Placed elsewhere since (a respawn, a script): that place counts, not the old move.
  const Vec3 at = transform().position();  // the body's, or where it was just placed
  const Vec3 base = pendingMove_ && pendingMove_->from == at ? pendingMove_->to : at;
  Vec3 goal = base + body->rotation() * d;
  if (float ground = 0; groundClearance > 0 && groundHeightAt(scene(), goal, 50.0f, ground))
    goal.y = std::max(goal.y, ground + groundClearance);
  body->movePosition(goal);
  pendingMove_ = PendingMove{at, goal};
}

}  // namespace sky
