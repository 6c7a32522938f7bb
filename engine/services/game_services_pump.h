// Delivers a game-services client's replies once per frame, at the start of the frame
// (an engine system's beginFrame runs before input and UI dispatch), so that every reply to
// a request made during frame N arrives in frame N+1 or later. The app installs it:
//   engine.provide<GameServices>(&client);
//   engine.addSystem(&pump);   // GameServicesPump pump(client);
#pragma once

#include "engine/core/engine.h"
#include "engine/services/game_services.h"

namespace sky {

class GameServicesPump final : public EngineSystem {
 public:
  explicit GameServicesPump(GameServices& services) : services_(services) {}
  void beginFrame() override { services_.pump(); }

 private:
  GameServices& services_;
};

}  // namespace sky
