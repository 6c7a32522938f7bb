// The AudioSource component inside an engine: fields from data, play on awake, enable and
// disable, destruction, template copies, and clips loaded by name from content/audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/environment.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"
#include "tests/support/mixed_level.h"

namespace sky {
namespace {

// Clips and the loopback output share this rate, so a clip of constant value v at volume g should
// render as v * g, and one second is 8000 samples.
constexpr int kRate = 8000;

AudioDeviceOptions loopback() {
  AudioDeviceOptions o;
  o.output = AudioOutput::Loopback;
  o.loopbackRate = kRate;
  o.voices = 8;
  return o;
}

// Asset names for field writes, as the scene loader resolves them.
class AssetContext final : public RefContext {
 public:
  // Holds a reference, so the engine must outlive the context.
  explicit AssetContext(Engine& e) : engine_(e) {}
  // Always fails with an error text: the fields written in these tests name assets, never objects.
  GameObject* decodeObject(const Json&, std::string& error) override {
    error = "no objects here";
    return nullptr;
  }
  std::shared_ptr<void> decodeAsset(const std::type_info& t, const std::string& name,
                                    std::string& error) override {
    return engine_.assets.get(t, name, error);
  }
  std::string assetName(const void* a) override { return engine_.assets.nameOf(a); }

 private:
  Engine& engine_;
};

// Members are built in this order and destroyed in reverse: the engine needs the log, and the
// module and the asset context need the engine.
struct AudioWorld : ::testing::Test {
  Log log;
  Engine engine{log};
  AudioModule module{engine, loopback()};
  AssetContext assets{engine};

  AudioWorld() {
    // Set before any lookup by name, which reads clip files from under this folder.
    engine.assets.contentDir = contentFolder();
    engine.switchScene(engine.createScene("test"));
  }
  // A clip of constant level, registered as an asset under `name`.
  ClipRef constant(const std::string& name, float value, double seconds = 1) {
    // The sample count is seconds * kRate, cut to a whole number: the default 1 s gives 8000
    // samples.
    auto clip = std::make_shared<AudioClip>(name, kRate,
                                            std::vector<float>(size_t(seconds * kRate), value));
    engine.assets.add<AudioClip>(name, clip);
    return clip;
  }
  AudioSource* source(const std::string& name, ClipRef clip, bool playOnAwake = false) {
    GameObject* g = engine.scene().createObject(name);
    // Kept inactive while it is set up, so that play on awake finds the clip and loop setting in
    // place when the object is activated below.
    g->setActive(false);
    auto* s = g->addComponent<AudioSource>();
    s->setPlayOnAwake(playOnAwake);
    // Looping keeps the level steady however much output a test mixes.
    s->setLoop(true);
    s->setClip(std::move(clip));
    g->setActive(true);
    return s;
  }
  double level() { return testing::meanMixedLevel(module.audio()); }
};

TEST_F(AudioWorld, FieldsFromDataChooseClipVolumeAndGroup) {
  GameObject* g = engine.scene().createObject("gm");
  g->setActive(false);
  auto* s = g->addComponent<AudioSource>();
  constant("hum", 0.4f);
  EXPECT_EQ(writeField(*s, "clip", Json("hum"), &assets), "");
  EXPECT_EQ(writeField(*s, "volume", Json(0.5), &assets), "");
  EXPECT_EQ(writeField(*s, "loop", Json(true), &assets), "");
  EXPECT_EQ(writeField(*s, "output", Json("Music"), &assets), "");
  g->setActive(true);  // play on awake is on by default
  EXPECT_TRUE(s->isPlaying());
  // Clip level 0.4 times volume 0.5.
  EXPECT_NEAR(level(), 0.2, 1e-4);
  // Turning down only the Music group silences the source, which shows that the "output" field
  // routed it there.
  module.audio().mixer().setFloat("MusicVolume", -80);
  EXPECT_EQ(level(), 0.0);
  EXPECT_EQ(readField(*s, "clip", &assets), Json("hum"));

  // A failed write returns the error text, where a successful one returns an empty string.
  const std::string bad = writeField(*s, "clip", Json("no_such_clip"), &assets);
  EXPECT_NE(bad.find("audio/no_such_clip.json: cannot be read"), std::string::npos) << bad;
}

TEST_F(AudioWorld, OperationsAreCallableByName) {
  AudioSource* s = source("button", constant("tick", 0.3f));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(callOperation(*s, "Play", Json::array(), &assets), "");
  EXPECT_NEAR(level(), 0.3, 1e-4);
  EXPECT_EQ(callOperation(*s, "PlayOneShot", Json::array({"tick", 0.5}), &assets), "");
  // The one-shot adds to the loop instead of replacing it: 0.3 + 0.3 * 0.5 = 0.45.
  EXPECT_NEAR(level(), 0.45, 1e-4);
  // Stop ends the one-shot as well as the loop, hence exactly zero.
  EXPECT_EQ(callOperation(*s, "Stop", Json::array(), &assets), "");
  EXPECT_EQ(level(), 0.0);
}

TEST_F(AudioWorld, DisablingStopsAndEnablingPlaysOnAwakeAgain) {
  AudioSource* s = source("engine", constant("hum", 0.25f), true);
  EXPECT_TRUE(s->isPlaying());
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(level(), 0.0);
  s->setEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(level(), 0.25, 1e-4);
}

TEST_F(AudioWorld, FieldWritesAfterCreationApplyByTheNextFrame) {
  AudioSource* s = source("engine", constant("hum", 0.25f), true);
  EXPECT_EQ(writeField(*s, "mute", Json(true), &assets), "");
  // The write goes straight to the field, so a frame has to run before the mute is sure to be
  // heard.
  engine.stepFrame(0.02);
  EXPECT_EQ(level(), 0.0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioWorld, DestroyedObjectFallsSilentAtTheEndOfTheFrame) {
  AudioSource* s = source("explosion", constant("boom", 0.5f), true);
  // Puts a second sound on the source, so the test covers one-shots as well as the looped clip.
  s->playOneShot(s->clip());
  // Destruction takes effect by the end of the frame, so the step comes before the level and voice
  // checks.
  engine.scene().destroy(&s->gameObject());
  engine.stepFrame(0.02);
  EXPECT_EQ(level(), 0.0);
  EXPECT_EQ(module.audio().voicesInUse(), 0);
}

TEST_F(AudioWorld, TemplateCopiesPlayTheirOwnClipTheTemplateStaysSilent) {
  GameObject* t = engine.scene().createTemplateRoot("Explosion");
  auto* ts = t->addComponent<AudioSource>();
  ts->setClip(constant("boom", 0.3f));
  ts->setVolume(0.5f);
  // Play on awake is on by default, yet a template does not start.
  EXPECT_FALSE(ts->isPlaying());
  GameObject* copy = engine.scene().instantiate(*t);
  auto* cs = copy->getComponent<AudioSource>();
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->clip(), ts->clip());
  EXPECT_EQ(cs->volume(), 0.5f);
  EXPECT_TRUE(cs->isPlaying());
  // Only the copy sounds: 0.3 * 0.5 = 0.15. A playing template would double it.
  EXPECT_NEAR(level(), 0.15, 1e-4);
}

TEST_F(AudioWorld, UnknownOutputGroupIsReportedAndPlaysIntoMaster) {
  AudioSource* s = source("src", constant("hum", 0.2f));
  s->setOutput("Voices");
  EXPECT_TRUE(log.contains("AudioSource on \"src\": the mixer has no group \"Voices\""));
  s->play();
  // With FX silenced the level stays at 0.2, so the source did not fall into that group.
  module.audio().mixer().setFloat("FXVolume", -80);
  EXPECT_NEAR(level(), 0.2, 1e-4);
}

TEST_F(AudioWorld, ClipAssetsLoadByNameOnceAndRefuseBadNames) {
  std::string error;
  auto shot = engine.assets.get<AudioClip>("gun_shot", &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->name(), "gun_shot");
  // Compares pointers: the second lookup must return the same clip object, not an equal one.
  EXPECT_EQ(engine.assets.get<AudioClip>("gun_shot"), shot);  // cached
  // Path parts, an absolute path, a space and an empty name are each refused for the name itself,
  // not as a missing file.
  for (const char* bad : {"../secrets", "/etc/passwd", "gun shot", ""}) {
    EXPECT_FALSE(engine.assets.get<AudioClip>(bad, &error)) << bad;
    EXPECT_NE(error.find("is not a plain name"), std::string::npos) << error;
  }
}

TEST(AudioSourceWithoutAudio, KeepsItsSettingsAndPlaysNothing) {
  Log log;
  // No AudioModule is created for this engine, so the component has no audio system to play
  // through.
  Engine engine{log};
  engine.switchScene(engine.createScene("quiet"));
  auto* s = engine.scene().createObject("src")->addComponent<AudioSource>();
  s->setClip(std::make_shared<AudioClip>("c", kRate, std::vector<float>(100, 0.1f)));
  s->setVolume(0.8f);
  // Play, one-shot and stop must all be harmless here, while the volume set above is kept.
  s->play();
  s->playOneShot(s->clip());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->volume(), 0.8f);
  s->stop();
}

}  // namespace
}  // namespace sky
