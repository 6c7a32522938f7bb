// Checkpoint: each entry of any collider logs "Activate" and invokes the callback once;
// exits do nothing; removed handlers are not called.
#include "game/helicopter/checkpoint.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "tests/game/helicopter/heli_world.h"

namespace sky {
namespace {

TEST(Checkpoint, EveryEntryInvokesTheCallbackOnceAndExitsDoNothing) {
  test::HeliWorld w;
  Checkpoint* gate = w.scene().createObject("Gate")->addComponent<Checkpoint>();
  BoxCollider* body = w.scene().createObject("Body")->addComponent<BoxCollider>();
  int first = 0, second = 0;
  gate->onTriggerEnter(*body);  // no handlers yet: only the log line
  gate->CheckpointActivated.add([&] { ++first; });
  const int id = gate->CheckpointActivated.add([&] { ++second; });
  gate->onTriggerEnter(*body);
  gate->onTriggerExit(*body);
  gate->CheckpointActivated.remove(id);
  gate->onTriggerEnter(*body);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  int activations = 0;
  for (auto& e : w.log.messages()) activations += e.text == "Activate";
  EXPECT_EQ(activations, 3);
}

}  // namespace
}  // namespace sky
