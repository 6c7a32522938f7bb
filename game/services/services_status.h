// ServicesStatus: the main menu's line that says whether the player is signed in and where
// their scores and saved game live: "Signed in to 127.0.0.1:8787", "Signed in on this
// device", "Not signed in: playing offline (127.0.0.1:8787)", "Online services off". It
// follows the client every frame, so it changes when a sign-in completes.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphics.h"

namespace sky {

class GameServices;

class ServicesStatus : public Component {
  SKY_COMPONENT(ServicesStatus)
 public:
  Ref<Text> label;  // empty: the Text on this object

  void describe(Fields& f) override;
  void onFirstRun() override;
  void onFrame() override;

  // The line for a client in this state.
  static std::string statusLine(bool signedIn, const std::string& location);

 private:
  GameServices* services_ = nullptr;
};

}  // namespace sky
