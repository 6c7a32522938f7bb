// Audio sources rendered through the loopback device. The output is mono float at the clips'
// own rate, so a clip of constant value v at volume g renders exactly v * g: the mean of the
// rendered frames tells which sounds are playing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source_state.h"
#include "engine/audio/audio_system.h"

namespace sky {
namespace {

constexpr int kRate = 8000;
constexpr size_t kSettleFrames = 64;

AudioDeviceOptions loopback(int voices = 8) {
  AudioDeviceOptions o;
  o.output = AudioOutput::Loopback;
  o.loopbackRate = kRate;
  o.voices = voices;
  return o;
}

ClipRef constant(float value, double seconds) {
  return std::make_shared<const AudioClip>("constant", kRate,
                                           std::vector<float>(size_t(seconds * kRate), value));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : audio(log, loopback()) {}

  void SetUp() override { ASSERT_FALSE(audio.isSilent()) << log.messages().back().text; }

  // Mixes `seconds` of output and returns its mean level. OpenAL ramps a changed gain over
  // the next mix, so a short first mix lets the level settle before it is measured.
  double level(double seconds = 0.05) {
    std::vector<float> settle(kSettleFrames);
    audio.render(settle);
    std::vector<float> out(size_t(seconds * kRate) - kSettleFrames);
    EXPECT_TRUE(audio.render(out));
    double sum = 0;
    for (float v : out) sum += v;
    return sum / out.size();
  }
  // The level of the last frame after mixing `seconds`.
  float lastFrame(double seconds) {
    std::vector<float> out(size_t(seconds * kRate));
    audio.render(out);
    return out.back();
  }

  Log log;
  AudioSystem audio;
};

TEST_F(AudioSourceTest, PlayingSourceSoundsMutedOrStoppedOneDoesNot) {
  AudioSourceState s(&audio);
  s.setClip(constant(0.25f, 1));
  s.setLoop(true);
  EXPECT_EQ(level(), 0.0);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(level(), 0.25, 1e-4);
  s.setVolume(0.5f);
  EXPECT_NEAR(level(), 0.125, 1e-4);
  s.setMute(true);
  EXPECT_EQ(level(), 0.0);
  EXPECT_TRUE(s.isPlaying());  // muted playback goes on unheard
  s.setMute(false);
  EXPECT_NEAR(level(), 0.125, 1e-4);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(level(), 0.0);
}

TEST_F(AudioSourceTest, OneShotMixesOverTheLoopedClipAndEndsAlone) {
  AudioSourceState s(&audio);
  s.setClip(constant(0.25f, 0.5));
  s.setLoop(true);
  s.play();
  s.playOneShot(constant(0.5f, 0.2), 0.5f);
  EXPECT_NEAR(level(0.1), 0.25 + 0.25, 1e-4);
  level(0.2);  // the one-shot ends
  EXPECT_NEAR(level(), 0.25, 1e-4);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, LaterPlaysDoNotCutOffAOneShot) {
  AudioSourceState s(&audio);
  s.playOneShot(constant(0.5f, 1));
  s.setClip(constant(0.1f, 1));
  s.play();
  s.play();  // restarts the clip: still one copy of it
  s.playOneShot(constant(0.2f, 1));
  EXPECT_NEAR(level(), 0.5 + 0.1 + 0.2, 1e-4);
  // The current clip is the one set last; a one-shot does not replace what play() uses.
  EXPECT_FLOAT_EQ(s.clip()->samples()[0], 0.1f);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsBeginning) {
  // 0.5 for the first 0.1 s, then 0.1 for 0.1 s.
  std::vector<float> pcm(size_t(0.2 * kRate), 0.1f);
  std::fill(pcm.begin(), pcm.begin() + pcm.size() / 2, 0.5f);
  AudioSourceState s(&audio);
  s.setClip(std::make_shared<const AudioClip>("steps", kRate, pcm));
  s.play();
  EXPECT_NEAR(lastFrame(0.15), 0.1f, 1e-4);
  s.play();
  EXPECT_NEAR(lastFrame(0.05), 0.5f, 1e-4);
  EXPECT_NEAR(lastFrame(0.1), 0.1f, 1e-4);
  level(0.1);  // past the end
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(level(), 0.0);
}

TEST_F(AudioSourceTest, ChangingTheClipLeavesThePlayingOneUntilTheNextPlay) {
  AudioSourceState s(&audio);
  s.setClip(constant(0.3f, 1));
  s.play();
  s.setClip(constant(0.6f, 1));
  EXPECT_NEAR(level(), 0.3, 1e-4);
  s.play();
  EXPECT_NEAR(level(), 0.6, 1e-4);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipPlays) {
  struct Case {
    float pitch;
    double mixed;  // seconds rendered after play()
    bool playing;
  };
  const Case cases[] = {{1, 0.45, true}, {1, 0.55, false},  {2, 0.2, true},
                        {2, 0.3, false}, {0.5, 0.95, true}, {0.5, 1.05, false}};
  for (const Case& c : cases) {
    AudioSourceState s(&audio);
    s.setClip(constant(0.2f, 0.5));
    s.setPitch(c.pitch);
    s.play();
    level(c.mixed);
    EXPECT_EQ(s.isPlaying(), c.playing) << "pitch " << c.pitch << " after " << c.mixed << " s";
    EXPECT_EQ(s.pitch(), c.pitch);
  }
}

TEST_F(AudioSourceTest, MixerLevelsReachPlayingSources) {
  AudioSourceState fx(&audio), music(&audio);
  ASSERT_TRUE(fx.setOutputGroup("FX"));
  ASSERT_TRUE(music.setOutputGroup("Music"));
  EXPECT_FALSE(fx.setOutputGroup("Voices"));
  EXPECT_EQ(fx.outputGroup(), "FX");
  fx.setClip(constant(0.2f, 1));
  music.setClip(constant(0.4f, 1));
  fx.setLoop(true);
  music.setLoop(true);
  fx.play();
  music.play();
  EXPECT_NEAR(level(), 0.6, 1e-4);
  audio.mixer().setFloat("FXVolume", -6.0206f);
  EXPECT_NEAR(level(), 0.1 + 0.4, 1e-4);
  audio.mixer().setFloat("MasterVolume", -80);
  EXPECT_EQ(level(), 0.0);
  fx.playOneShot(constant(0.5f, 1));  // played into a silent mix: silent too
  EXPECT_EQ(level(), 0.0);
  audio.mixer().setFloat("MasterVolume", 0);
  EXPECT_NEAR(level(), 0.1 + 0.25 + 0.4, 1e-4);
  fx.stop();
  audio.mixer().setFloat("MusicVolume", 6.0206f);  // a boost above full level
  EXPECT_NEAR(level(), 0.8, 1e-4);
}

TEST_F(AudioSourceTest, VoicePoolIsBoundedAndLoopsOutliveAFloodOfOneShots) {
  AudioSourceState engine(&audio), gun(&audio);
  engine.setClip(constant(0.1f, 0.5));
  engine.setLoop(true);
  engine.play();
  ClipRef shot = constant(0.01f, 1);
  for (int i = 0; i < 100; ++i) gun.playOneShot(shot);
  EXPECT_EQ(audio.voicesInUse(), audio.voiceCount());
  EXPECT_EQ(audio.voiceCount(), 8);
  EXPECT_EQ(audio.clipsUploaded(), 2);  // one buffer per clip, however often it plays
  EXPECT_EQ(audio.droppedSounds(), 0);  // new one-shots take the oldest one-shots' voices
  EXPECT_TRUE(engine.isPlaying());
  EXPECT_NEAR(level(), 0.1 + 7 * 0.01, 1e-4);
}

TEST_F(AudioSourceTest, WhenEveryVoicePlaysAClipNewSoundsAreDroppedWithOneWarning) {
  std::vector<std::unique_ptr<AudioSourceState>> sources;
  ClipRef clip = constant(0.05f, 1);
  for (int i = 0; i < 10; ++i) {
    sources.push_back(std::make_unique<AudioSourceState>(&audio));
    sources.back()->setClip(clip);
    sources.back()->setLoop(true);
    sources.back()->play();
  }
  EXPECT_EQ(audio.droppedSounds(), 2);
  EXPECT_FALSE(sources.back()->isPlaying());
  EXPECT_NEAR(level(), 8 * 0.05, 1e-4);
  int warnings = 0;
  for (const LogMessage& m : log.messages())
    warnings += m.text.find("voices are playing") != m.text.npos;
  EXPECT_EQ(warnings, 1);
  sources.front().reset();  // a destroyed source gives its voice back at once
  sources.back()->play();
  EXPECT_TRUE(sources.back()->isPlaying());
}

TEST_F(AudioSourceTest, EndedSoundsGiveBackVoicesAndUnusedClipsTheirBuffers) {
  {
    AudioSourceState s(&audio);
    s.playOneShot(constant(0.2f, 0.1));
    s.setClip(constant(0.2f, 0.1));
    s.play();
    EXPECT_EQ(audio.voicesInUse(), 2);
    level(0.2);
    audio.update(0.2);
    EXPECT_EQ(audio.voicesInUse(), 0);
    audio.releaseUnusedClips();
    EXPECT_EQ(audio.clipsUploaded(), 1);  // the source still holds its clip
  }
  audio.releaseUnusedClips();
  EXPECT_EQ(audio.clipsUploaded(), 0);
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilent) {
  auto s = std::make_unique<AudioSourceState>(&audio);
  s->setClip(constant(0.3f, 1));
  s->play();
  s->playOneShot(constant(0.3f, 1));
  s.reset();
  EXPECT_EQ(level(), 0.0);
  EXPECT_EQ(audio.voicesInUse(), 0);
}

TEST(AudioSourceState, OutlivingItsSystemLeavesAnInertSource) {
  Log log;
  auto audio = std::make_unique<AudioSystem>(log, loopback());
  AudioSourceState s(audio.get());
  s.setClip(constant(0.3f, 1));
  s.play();
  audio.reset();
  EXPECT_EQ(s.system(), nullptr);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  s.playOneShot(s.clip());
  s.setVolume(0.5f);
  s.stop();
  EXPECT_EQ(s.volume(), 0.5f);
}

TEST(AudioSourceState, KeepsItsSettingsWithinRange) {
  AudioSourceState s(nullptr);
  s.setVolume(1.5f);
  EXPECT_EQ(s.volume(), 1.0f);
  s.setVolume(-1);
  EXPECT_EQ(s.volume(), 0.0f);
  s.setVolume(std::nanf(""));
  EXPECT_EQ(s.volume(), 0.0f);
  s.setPitch(0.7f);
  s.setPitch(std::nanf(""));
  EXPECT_EQ(s.pitch(), 0.7f);
  EXPECT_EQ(s.outputGroup(), "Master");
}

}  // namespace
}  // namespace sky
