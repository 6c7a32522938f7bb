/*
 * Keeps a text label in step with the game-services client. The client is looked up once at first
 * run, then its sign-in state and location are polled each frame.
 */
#include "game/services/services_status.h"

#include "engine/core/engine.h"
#include "engine/services/game_services.h"

namespace sky {

void ServicesStatus::describe(Fields& f) {
  Component::describe(f);
  f.field("label", label);
}

void ServicesStatus::onFirstRun() {
  services_ = engine().find<GameServices>();
  // A label set beforehand wins over the object's own Text.
  if (!label)
    if (auto* own = gameObject().getComponent<Text>()) label = own->selfRef<Text>();
}

void ServicesStatus::onFrame() {
  Text* text = label.get();
  if (!text) return;
  std::string line = services_ ? statusLine(services_->isSignedIn(), services_->location())
                               : statusLine(false, "");
  // Writes only on a change, leaving an unchanged label untouched.
  if (text->text != line) text->text = std::move(line);
}

std::string ServicesStatus::statusLine(bool signedIn, const std::string& location) {
  // An empty location decides the line before signedIn is considered.
  if (location.empty()) return "Online services off";
  if (location == "this device") return signedIn ? "Signed in on this device" : "Not signed in";
  return signedIn ? "Signed in to " + location
                  : "Not signed in: playing offline (" + location + ")";
}

}  // namespace sky
