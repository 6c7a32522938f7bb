// The sound players on a loopback device: restart against overlap, the current clip after
// a one-shot, volume and pitch that stay on the source, and the pitch drawn from the
// engine's random generator. Clips are constant levels, so the mean of the rendered output
// tells which sounds are playing and how loud.
#include "game/foundation/sound_players.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"

namespace sky {
namespace {

constexpr int kRate = 8000;

ClipRef constant(float value, double seconds = 1) {
  return std::make_shared<const AudioClip>("constant", kRate,
                                           std::vector<float>(size_t(seconds * kRate), value));
}

// A weapon-like sound player: its own creation step replaces the base class's.
class TestWeapon : public GlobalSoundsManager {
  SKY_COMPONENT(TestWeapon)
 public:
  void onCreate() override {}
};

struct SoundPlayers : ::testing::Test {
  Log log;
  Engine engine{log};
  AudioModule module{engine, options()};
  GlobalSoundsManager* gm = nullptr;

  static AudioDeviceOptions options() {
    AudioDeviceOptions o;
    o.output = AudioOutput::Loopback;
    o.loopbackRate = kRate;
    o.voices = 16;
    return o;
  }
  SoundPlayers() {
    engine.switchScene(engine.createScene("scene_01"));
    GameObject* g = engine.scene().createObject("GameManager");
    g->addComponent<AudioSource>();
    gm = g->addComponent<GlobalSoundsManager>();
  }
  AudioSource* mainSource() { return gm->mainSource(); }
  // Mean output over `seconds`, after a short mix that lets changed gains settle.
  double level(double seconds = 0.02) {
    std::vector<float> settle(16), out(size_t(seconds * kRate));
    module.audio().render(settle);
    module.audio().render(out);
    double sum = 0;
    for (float v : out) sum += v;
    return sum / out.size();
  }
  float lastFrame(double seconds) {
    std::vector<float> out(size_t(seconds * kRate));
    module.audio().render(out);
    return out.back();
  }
};

TEST_F(SoundPlayers, TheServiceTakesTheAudioSourceOfItsOwnObject) {
  ASSERT_NE(mainSource(), nullptr);
  EXPECT_EQ(&mainSource()->gameObject(), &gm->gameObject());
}

TEST_F(SoundPlayers, RepeatedPlainPlaysRestartOneWarning) {
  // The warning is 0.5 for its first 0.1 s, then 0.1.
  std::vector<float> pcm(size_t(0.3 * kRate), 0.1f);
  std::fill(pcm.begin(), pcm.begin() + size_t(0.1 * kRate), 0.5f);
  gm->missileWarning = std::make_shared<const AudioClip>("warning", kRate, pcm);
  gm->PlaySound(gm->missileWarning, false);
  EXPECT_NEAR(lastFrame(0.15), 0.1f, 1e-4);
  gm->PlaySound(gm->missileWarning, false);
  EXPECT_NEAR(lastFrame(0.05), 0.5f, 1e-4);  // from the beginning, and only one of it
  EXPECT_TRUE(mainSource()->isPlaying());
}

TEST_F(SoundPlayers, RepeatedOneShotPlaysOverlap) {
  gm->metalImpact = constant(0.2f);
  gm->PlaySound(gm->metalImpact, true);
  gm->PlaySound(gm->metalImpact, true);
  EXPECT_NEAR(level(), 0.4, 1e-4);
  gm->missileWarning = constant(0.1f);
  gm->PlaySound(gm->missileWarning, false);  // a plain play does not cut the bites off
  EXPECT_NEAR(level(), 0.5, 1e-4);
}

TEST_F(SoundPlayers, AfterAOneShotThePlainPlayRepeatsIt) {
  gm->missileWarning = constant(0.1f);
  gm->metalImpact = constant(0.3f, 0.1);
  gm->PlaySound(gm->missileWarning, false);
  gm->PlaySound(gm->metalImpact, true);
  EXPECT_EQ(mainSource()->clip(), gm->metalImpact);
  EXPECT_NEAR(level(), 0.4, 1e-4);  // the warning goes on under the bite
  level(0.1);
  mainSource()->play();  // no new clip: the bite again, in place of the warning
  EXPECT_NEAR(level(), 0.3, 1e-4);
}

TEST_F(SoundPlayers, VolumeAndPitchStayOnTheSourceUntilACallSetsThem) {
  engine.random.setSeed(42);
  const float expected = Random(42).range(0.7f, 1.1f);
  GameObject* gun = engine.scene().createObject("MissileLauncher");
  auto* source = gun->addComponent<AudioSource>();
  auto* weapon = gun->addComponent<TestWeapon>();
  EXPECT_EQ(weapon->mainSource(), nullptr);

  weapon->PlaySound(source, constant(0.5f), 0.8f, 0.7f, 1.1f, true);  // launch
  EXPECT_EQ(source->volume(), 0.8f);
  EXPECT_EQ(source->pitch(), expected);  // the engine's generator, first draw
  EXPECT_NEAR(level(), 0.4, 1e-4);       // the one-shot plays at the source's volume
  weapon->PlaySound(source, constant(0.1f), 1.0f, true);  // refill
  EXPECT_EQ(source->volume(), 1.0f);
  EXPECT_EQ(source->pitch(), expected);
  weapon->PlaySound(source, constant(0.1f), true);
  EXPECT_EQ(source->volume(), 1.0f);
  EXPECT_EQ(source->pitch(), expected);
}

TEST_F(SoundPlayers, EqualPitchBoundsGiveExactlyThatPitch) {
  for (float p : {0.5f, 1.0f, 1.1f, 0.7f}) {
    gm->PlaySound(mainSource(), constant(0.1f), 1.0f, p, p, true);
    EXPECT_EQ(mainSource()->pitch(), p);
  }
}

TEST_F(SoundPlayers, DrawnPitchesStayWithinTheRange) {
  for (int i = 0; i < 200; ++i) {
    gm->PlaySound(mainSource(), constant(0.1f, 0.01), 1.0f, 0.5f, 1.1f, true);
    EXPECT_GE(mainSource()->pitch(), 0.5f);
    EXPECT_LE(mainSource()->pitch(), 1.1f);
  }
  EXPECT_LE(module.audio().voicesInUse(), module.audio().voiceCount());
}

TEST_F(SoundPlayers, ClicksRestartTheMainSourceAndStopSoundSilencesIt) {
  gm->clickButton1 = constant(0.2f);
  gm->clickButton2 = constant(0.3f);
  EXPECT_EQ(callOperation(*gm, "PlayClickButtonSound", Json::array(), nullptr), "");
  EXPECT_EQ(mainSource()->clip(), gm->clickButton1);
  EXPECT_NEAR(level(), 0.2, 1e-4);
  gm->PlayClickButtonSound_2();
  EXPECT_EQ(mainSource()->clip(), gm->clickButton2);
  EXPECT_NEAR(level(), 0.3, 1e-4);  // the second click replaced the first
  gm->PlayClickButtonSound_2();
  EXPECT_NEAR(level(), 0.3, 1e-4);
  gm->StopSound();
  EXPECT_FALSE(mainSource()->isPlaying());
  EXPECT_EQ(level(), 0.0);
}

TEST_F(SoundPlayers, HellicopterSoundsManagerPlaysLikeTheService) {
  engine.random.setSeed(7);
  auto* h = engine.scene().createObject("Heli")->addComponent<HellicopterSoundsManager>();
  auto* a = engine.scene().createObject("A")->addComponent<AudioSource>();
  h->PlaySound(a, constant(0.2f), 0.5f, 0.9f, 1.0f, true);
  EXPECT_EQ(a->pitch(), Random(7).range(0.9f, 1.0f));
  EXPECT_EQ(a->volume(), 0.5f);
  h->PlaySound(a, constant(0.2f), false);
  h->PlaySound(a, a->clip(), false);
  EXPECT_NEAR(level(), 0.1 + 0.1, 1e-4);  // the one-shot and one copy of the clip
  h->PlaySound(a, constant(0.2f), 1.0f, true);
  EXPECT_EQ(a->volume(), 1.0f);
}

TEST_F(SoundPlayers, MissingSourceOrClipIsLoggedNotCrashedOn) {
  auto* weapon = engine.scene().createObject("Gun")->addComponent<TestWeapon>();
  weapon->PlaySound(constant(0.2f), true);
  weapon->PlaySound(constant(0.2f), false);
  weapon->StopSound();
  weapon->PlayClickButtonSound();
  int noSource = 0;
  for (const LogMessage& m : log.messages())
    noSource += m.text.find("no main audio source") != m.text.npos;
  EXPECT_EQ(noSource, 1);  // reported once per instance
  weapon->PlaySound(nullptr, constant(0.2f), true);
  EXPECT_TRUE(log.contains("TestWeapon on \"Gun\": PlaySound without an audio source"));
  gm->PlaySound(nullptr, true);
  EXPECT_TRUE(log.contains("GlobalSoundsManager on \"GameManager\": PlaySound without a clip"));
  EXPECT_EQ(level(), 0.0);
}

}  // namespace
}  // namespace sky
