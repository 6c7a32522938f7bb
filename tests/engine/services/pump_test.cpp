// Installed as an engine system, the pump answers a request made during frame N in frame N+1.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/game_services_pump.h"
#include "engine/services/null_game_services.h"

namespace sky {
namespace {

// Asks to sign in during its first per-frame step and notes the frame of the answer.
struct Asker : Component {
  SKY_COMPONENT(Asker)
 public:
  GameServices* services = nullptr;
  long askedIn = 0, answeredIn = 0;
  void onFrame() override {
    if (askedIn) return;
    askedIn = engine().time.frameCount;
    services->authenticate([this](bool) { answeredIn = engine().time.frameCount; });
  }
};

TEST(GameServicesPump, RequestInAFrameIsAnsweredAtTheStartOfTheNext) {
  Log log;
  Engine engine(log);
  NullGameServices services(log);
  services.initialize({});
  services.activate();
  GameServicesPump pump(services);
  engine.provide<GameServices>(&services);
  engine.addSystem(&pump);
  engine.switchScene(engine.createScene("menu"));
  Asker* asker = engine.scene().createObject("asker")->addComponent<Asker>();
  asker->services = engine.find<GameServices>();

  for (int i = 0; i < 3; ++i) engine.stepFrame(0.02);
  EXPECT_EQ(asker->askedIn, 1);
  EXPECT_EQ(asker->answeredIn, 2);
}

}  // namespace
}  // namespace sky
