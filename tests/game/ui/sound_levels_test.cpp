// The sound settings act on what is heard: the mixer's levels, rendered through OpenAL
// Soft's loopback device into memory.
#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/ui/sounds_manager.h"
#include "tests/support/mixed_level.h"

namespace sky::test {

constexpr int kRate = 8000;

struct Loudness : ::testing::Test {
  Log log;
  Engine engine{log};
  AudioModule module{
      engine,
      AudioDeviceOptions{
          .output = AudioOutput::Loopback, .deviceName = {}, .loopbackRate = kRate, .voices = 8}};
  SoundsManager* sounds = nullptr;
  Loudness() {
    engine.switchScene(engine.createScene("level"));
    sounds = engine.scene().createObject("PauseCanvas")->addComponent<SoundsManager>();
  }
  // A looping clip of constant level on its own source, into `group`.
  void play(const char* group, float value) {
    GameObject* g = engine.scene().createObject(group);
    g->setActive(false);
    auto* s = g->addComponent<AudioSource>();
    s->setPlayOnAwake(true);
    s->setLoop(true);
    s->setOutput(group);
    s->setClip(std::make_shared<AudioClip>(group, kRate, std::vector<float>(kRate, value)));
    g->setActive(true);
  }
  double heard() { return testing::meanMixedLevel(module.audio()); }
};

TEST_F(Loudness, TheSlidersAndTheMasterSwitchChangeWhatIsHeard) {
  if (module.audio().isSilent()) GTEST_SKIP() << "no OpenAL loopback device here";
  play("FX", 0.2f);
  play("Music", 0.4f);
  EXPECT_NEAR(heard(), 0.6, 1e-3);
  sounds->SetFXVolume(-20);  // a tenth of the amplitude
  EXPECT_NEAR(heard(), 0.02 + 0.4, 1e-3);
  sounds->SetMusicVolume(-80);  // silent
  EXPECT_NEAR(heard(), 0.02, 1e-3);
  sounds->SetMusicVolume(-6);
  const double music = heard() - 0.02;
  EXPECT_NEAR(music, 0.4 * 0.501, 2e-3);
  sounds->DisableMasterVolume();
  EXPECT_EQ(heard(), 0.0);
  sounds->EnableMasterVolume();
  EXPECT_NEAR(heard(), 0.02 + music, 2e-3);
}

}  // namespace sky::test
