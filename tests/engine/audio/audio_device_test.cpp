// Opening devices. OpenAL Soft reads its driver list once per process, so these tests run in
// their own process and only ever ask for the null driver.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source_state.h"
#include "engine/audio/audio_system.h"

namespace sky {
namespace {

ClipRef constant(float value, double seconds) {
  return std::make_shared<const AudioClip>("constant", 8000,
                                           std::vector<float>(size_t(seconds * 8000), value));
}

AudioDeviceOptions output(AudioOutput kind, std::string deviceName = "") {
  AudioDeviceOptions o;
  o.output = kind;
  o.deviceName = std::move(deviceName);
  return o;
}

// Warnings and errors: a missing device is reported as a warning.
int problemCount(const Log& log) {
  int n = 0;
  for (const LogMessage& m : log.messages()) n += m.level != LogLevel::Info;
  return n;
}

TEST(AudioDevice, NullDriverPlaysWithoutASoundCard) {
  Log log;
  AudioSystem audio(log, output(AudioOutput::Null));
  ASSERT_FALSE(audio.isSilent()) << log.messages().back().text;
  EXPECT_GT(audio.device().sampleRate(), 0);
  EXPECT_EQ(problemCount(log), 0);
  AudioSourceState s(&audio);
  s.setClip(constant(0.2f, 10));
  s.setLoop(true);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  std::vector<float> out(16, 1.0f);
  EXPECT_FALSE(audio.render(out));  // only a loopback device renders into memory
  EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioDevice, MissingDeviceLogsOnceAndEveryCallIsHarmless) {
  Log log;
  AudioSystem audio(log, output(AudioOutput::Null, "no such device"));
  EXPECT_TRUE(audio.isSilent());
  ASSERT_EQ(problemCount(log), 1);
  EXPECT_TRUE(log.contains("no sound device named \"no such device\"; sound is off"));

  AudioSourceState s(&audio);
  s.setClip(constant(0.2f, 0.5));
  s.setOutputGroup("FX");
  s.setPitch(1.2f);
  s.play();
  s.playOneShot(constant(0.1f, 0.1), 0.5f);
  audio.mixer().setFloat("MasterVolume", -80);
  audio.update(0.016);
  s.stop();
  audio.releaseUnusedClips();
  std::vector<float> out(16, 1.0f);
  EXPECT_FALSE(audio.render(out));
  EXPECT_EQ(out[15], 0.0f);
  EXPECT_EQ(problemCount(log), 1);
}

TEST(AudioDevice, SilentPlaybackKeepsTimeThroughUpdate) {
  Log log;
  AudioSystem audio(log, output(AudioOutput::None));
  ASSERT_TRUE(audio.isSilent());
  EXPECT_EQ(problemCount(log), 0);  // asked for no sound: not an error
  AudioSourceState once(&audio), looped(&audio);
  once.setClip(constant(0.2f, 0.5));
  once.setPitch(2);  // a 0.5 s clip lasts 0.25 s
  looped.setClip(once.clip());
  looped.setLoop(true);
  once.play();
  looped.play();
  audio.update(0.2);
  EXPECT_TRUE(once.isPlaying());
  audio.update(0.1);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 1);
}

}  // namespace
}  // namespace sky
