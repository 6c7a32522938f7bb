// The sound check: a scripted run of the level mixed through the loopback device in step with
// the frames, kept as a WAV the reader can play, and judged by measurement instead of by ear:
// nothing clips, the engine hum rises with the spool, shots, the explosion and the missile
// warning stand out above the hum, and the music ducks under effects.
//
// The explosion and the warning are played through the level's GlobalSoundsManager (as the
// helicopter's destruction and a cockroach's approach play them), so that they fall at known
// times; the missile salvo near the end is the weapon's own and is kept for the listener.
// Two shorter runs judge the ducking: one the same but with the music never started (the
// difference of the two mixes is the music as heard, ducked), one with the effects silenced
// (the music as it is without ducking: a silenced effects group does not duck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "tests/support/scenario.h"

namespace sky::test {

namespace {

constexpr int kRate = 44100;  // the loopback device's default rate
constexpr double kDt = 1.0 / 60.0;
constexpr double kSeconds = 60;         // the recording
constexpr double kDuckingSeconds = 17;  // the runs that judge the ducking

// A span of the recording in seconds.
struct Window {
  double from, to;
};
constexpr Window kSilence{0.2, 0.9};  // engine off, music stopped
constexpr double kSpoolStart = 1.0;   // the engine is switched on; it spools up over 1 s
constexpr Window kHum{3.0, 4.0};      // hum alone at full spool
constexpr Window kShots{4.0, 4.6};
constexpr Window kExplosion{6.0, 6.8};
constexpr Window kWarning{8.0, 8.8};
constexpr Window kMusic{11.0, 13.0};  // hum and music, no effect
constexpr Window kShotsOverMusic{13.0, 13.6};
constexpr Window kExplosionOverMusic{15.0, 15.8};

const char* kScript = R"([
  {"frame": 0, "call": "LevelMusic:AudioSource.Stop", "args": []},
  {"time": 1.0, "axis": "Vertical", "value": 1},
  {"time": 2.0, "axis": "Vertical", "value": 0},
  {"time": 4.0, "button": "Fire1", "state": "down"},
  {"time": 4.6, "button": "Fire1", "state": "up"},
  {"time": 6.0, "call": "GameManager:GlobalSoundsManager.PlaySound", "args": ["explosion", true]},
  {"time": 8.0, "call": "GameManager:GlobalSoundsManager.PlaySound",
   "args": ["missile_warning", true]},
  {"time": 10.0, "call": "LevelMusic:AudioSource.Play", "args": []},
  {"time": 13.0, "button": "Fire1", "state": "down"},
  {"time": 13.6, "button": "Fire1", "state": "up"},
  {"time": 15.0, "call": "GameManager:GlobalSoundsManager.PlaySound", "args": ["explosion", true]},
  {"time": 18.0, "call": "GameManager:GlobalSoundsManager.PlaySound",
   "args": ["missile_warning", true]},
  {"time": 20.0, "call": "PlayerRespawn:ShootingMod.ChangeShotMod", "args": []},
  {"time": 20.5, "button": "Fire1", "state": "down"},
  {"time": 21.5, "button": "Fire1", "state": "up"}
])";

struct Recording {
  std::string error;
  std::vector<float> samples;
};

// Runs the level and mixes each frame's sound (dt x rate frames) right after the frame.
enum class Take { Full, NoMusic, NoEffects };

Recording record(Take take) {
  const bool withMusic = take != Take::NoMusic;
  Scenario s;
  s.loopbackAudio = true;
  s.dt = kDt;
  s.frames = long(std::lround((take == Take::Full ? kSeconds : kDuckingSeconds) / kDt));
  s.script = Json::parse(kScript);
  if (!withMusic)
    s.script.erase(std::remove_if(s.script.begin(), s.script.end(),
                                  [](const Json& step) {
                                    return step.value("call", "") == "LevelMusic:AudioSource.Play";
                                  }),
                   s.script.end());
  Recording rec;
  const size_t perFrame = size_t(std::lround(kDt * kRate));
  rec.samples.reserve(perFrame * size_t(s.frames));
  bool rendered = true;
  s.afterFrame = [&](App& app, long frame) {
    AudioSystem* audio = app.engine.find<AudioSystem>();
    if (audio && frame == 0 && take == Take::NoEffects)
      audio->mixer().setFloat("FXVolume", Mixer::kSilenceDb);
    const size_t at = rec.samples.size();
    rec.samples.resize(at + perFrame);
    rendered = rendered && audio && audio->render({rec.samples.data() + at, perFrame});
  };
  ScenarioResult r = s.run();
  rec.error = r.error;
  if (rec.error.empty() && !rendered) rec.error = "the loopback device did not render";
  return rec;
}

std::vector<float> slice(const std::vector<float>& x, Window w) {
  const size_t a = std::min(x.size(), size_t(w.from * kRate));
  const size_t b = std::min(x.size(), size_t(w.to * kRate));
  return {x.begin() + long(a), x.begin() + long(b)};
}

double rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// The loudest 50 ms within x: how loud an event is heard, gaps between shots aside.
double loudest(const std::vector<float>& x) {
  const size_t n = kRate / 20;
  double best = 0;
  for (size_t at = 0; at + n <= x.size(); at += n / 2)
    best = std::max(best, rms({x.begin() + long(at), x.begin() + long(at + n)}));
  return best;
}

double db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

// Zero crossings per second below ~150 Hz (two one-pole low-passes keep the hum's noise out):
// played faster, the same hum crosses zero proportionally more often.
double crossingsPerSecond(const std::vector<float>& x) {
  const double a = 1 - std::exp(-2 * 3.14159265 * 150 / kRate);
  double y1 = 0, y2 = 0, last = 0;
  int n = 0;
  for (float v : x) {
    y1 += a * (v - y1);
    y2 += a * (y1 - y2);
    n += (last < 0) != (y2 < 0);
    last = y2;
  }
  return x.empty() ? 0 : n * double(kRate) / double(x.size());
}

// 16-bit PCM mono, little-endian, header written out field by field.
bool writeWav(const std::string& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
  };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);  // format chunk size
  u16(1);   // PCM
  u16(1);   // mono
  u32(kRate);
  u32(kRate * 2);  // bytes per second
  u16(2);          // bytes per frame
  u16(16);         // bits per sample
  out.write("data", 4);
  u32(bytes);
  for (float v : samples)
    u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
  return bool(out);
}

}  // namespace

TEST(SoundCheck, AScriptedRunMixesCleanlyWithEventsAboveTheHumAndMusicDucked) {
  const Recording mix = record(Take::Full);
  ASSERT_EQ(mix.error, "");
  const Recording noMusic = record(Take::NoMusic), musicAlone = record(Take::NoEffects);
  ASSERT_EQ(noMusic.error, "");
  ASSERT_EQ(musicAlone.error, "");
  ASSERT_LE(noMusic.samples.size(), mix.samples.size());
  ASSERT_TRUE(writeWav(SKY_SOUND_CHECK_WAV, mix.samples));

  std::string figures;
  auto note = [&](const std::string& name, double value, const char* unit) {
    char line[128];
    std::snprintf(line, sizeof line, "%-34s %8.2f %s\n", name.c_str(), value, unit);
    figures += line;
  };

  // Nothing clips.
  float peak = 0;
  size_t peakAt = 0;
  for (size_t i = 0; i < mix.samples.size(); ++i)
    if (std::abs(mix.samples[i]) > peak) peak = std::abs(mix.samples[peakAt = i]);
  note("peak", peak, "(full scale 1)");
  note("peak at", double(peakAt) / kRate, "s");
  note("peak", db(peak), "dBFS");
  EXPECT_LT(peak, 1.0f);

  // Silence before the engine starts; then the hum's pitch follows the spool over 1 s.
  const double silence = rms(slice(mix.samples, kSilence));
  const double hum = rms(slice(mix.samples, kHum));
  note("silence RMS", db(silence), "dBFS");
  note("hum RMS", db(hum), "dBFS");
  EXPECT_LT(db(silence), db(hum) - 40);
  std::vector<double> pitch;
  for (int k = 0; k < 5; ++k) {
    const double from = kSpoolStart + 0.2 * k;
    const std::vector<float> w = slice(mix.samples, {from, from + 0.2});
    pitch.push_back(crossingsPerSecond(w));
    note("spool " + std::to_string(k) + " crossings/s, RMS dBFS", pitch.back(), "");
    note("", db(rms(w)), "dBFS");
  }
  for (size_t k = 1; k < pitch.size(); ++k) EXPECT_GT(pitch[k], pitch[k - 1]) << k;
  EXPECT_GT(pitch.back(), 2.5 * pitch.front());
  const double fullPitch = crossingsPerSecond(slice(mix.samples, kHum));
  note("hum crossings/s at full spool", fullPitch, "");

  // Each event stands out of the hum by a margin.
  struct Event {
    const char* name;
    Window window;
    double minMarginDb;
  };
  const Event events[] = {
      {"shots", kShots, 6},
      {"explosion", kExplosion, 6},
      {"warning", kWarning, 6},
  };
  for (const Event& e : events) {
    const double margin = db(loudest(slice(mix.samples, e.window)) / hum);
    note(std::string(e.name) + " above hum", margin, "dB");
    EXPECT_GT(margin, e.minMarginDb) << e.name;
  }

  // The music as heard is the difference of the full and the music-less runs; it sinks under
  // effects, compared with the same stretch of the music played with the effects silenced.
  std::vector<float> heard(noMusic.samples.size());
  for (size_t i = 0; i < heard.size(); ++i) heard[i] = mix.samples[i] - noMusic.samples[i];
  const double before = rms(slice(heard, {kSilence.from, kMusic.from - 1.5}));
  note("music difference before it starts", db(before), "dBFS");
  const double plain = rms(slice(musicAlone.samples, kMusic));
  note("music RMS without effects", db(plain), "dBFS");
  const double quiet = db(rms(slice(heard, kMusic)) / plain);
  note("music with hum only, vs alone", quiet, "dB");
  EXPECT_LT(db(before), db(plain) - 40) << "the two runs differ in more than the music";
  EXPECT_NEAR(quiet, 0, 0.5) << "the looping hum does not duck the music";
  const Window ducked[] = {kShotsOverMusic, kExplosionOverMusic};
  for (Window w : ducked) {
    const double depth = db(rms(slice(heard, w)) / rms(slice(musicAlone.samples, w)));
    note("music under effects at " + std::to_string(int(w.from)) + " s", depth, "dB");
    EXPECT_LT(depth, -3);
  }

  std::printf("%s", figures.c_str());
  std::ofstream(std::string(SKY_SOUND_CHECK_WAV) + ".txt") << figures;
}

}  // namespace sky::test
