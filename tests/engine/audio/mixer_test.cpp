// The mixer: exposed decibel parameters set group levels; a group's gain is the product of
// its chain up to "Master"; -80 dB is silence.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sky {
namespace {

constexpr float kHalfDb = -6.0206f;  // 20 log10(0.5)

TEST(Mixer, GroupGainIsTheProductOfItsChain) {
  struct Case {
    float master, fx, music;
    float masterGain, fxGain, musicGain;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 1, 1},
      {kHalfDb, 0, 0, 0.5f, 0.5f, 0.5f},
      {kHalfDb, kHalfDb, 0, 0.5f, 0.25f, 0.5f},
      {0, -20, 6.0206f, 1, 0.1f, 2},
      {-80, 0, 0, 0, 0, 0},  // silencing Master silences every group
      {0, -80, 0, 1, 0, 1},
      {0, -79.9f, 0, 1, std::pow(10.0f, -79.9f / 20), 1},  // just above silence still sounds
  };
  for (const Case& c : cases) {
    Mixer m;
    ASSERT_TRUE(m.setFloat("MasterVolume", c.master));
    ASSERT_TRUE(m.setFloat("FXVolume", c.fx));
    ASSERT_TRUE(m.setFloat("MusicVolume", c.music));
    EXPECT_NEAR(m.groupGain(m.findGroup("Master")), c.masterGain, 1e-5) << c.master;
    EXPECT_NEAR(m.groupGain(m.findGroup("FX")), c.fxGain, 1e-5) << c.fx;
    EXPECT_NEAR(m.groupGain(m.findGroup("Music")), c.musicGain, 1e-5) << c.music;
  }
}

TEST(Mixer, LevelsAreClampedAndBadNamesOrValuesRefused) {
  Mixer m;
  float dB = 1;
  EXPECT_TRUE(m.setFloat("FXVolume", -200));
  ASSERT_TRUE(m.getFloat("FXVolume", &dB));
  EXPECT_EQ(dB, Mixer::kSilenceDb);
  EXPECT_EQ(m.groupGain(m.findGroup("FX")), 0.0f);
  EXPECT_TRUE(m.setFloat("MusicVolume", 99));
  ASSERT_TRUE(m.getFloat("MusicVolume", &dB));
  EXPECT_EQ(dB, Mixer::kMaxDb);

  EXPECT_FALSE(m.setFloat("MasterVolume", std::nanf("")));
  EXPECT_FALSE(m.setFloat("Volume", -10));
  dB = 7;
  EXPECT_FALSE(m.getFloat("Volume", &dB));
  EXPECT_EQ(dB, 7);  // untouched
  ASSERT_TRUE(m.getFloat("MasterVolume", &dB));
  EXPECT_EQ(dB, 0);
  EXPECT_EQ(m.findGroup("Voices"), -1);
}

TEST(Mixer, AddedGroupsChainThroughTheirParents) {
  Mixer m;
  const int shots = m.addGroup("Shots", "FX");
  ASSERT_GE(shots, 0);
  EXPECT_EQ(m.addGroup("Shots", "Master"), -1);  // name taken
  EXPECT_EQ(m.addGroup("Other", "Nowhere"), -1);
  EXPECT_TRUE(m.expose("ShotsVolume", "Shots"));
  EXPECT_FALSE(m.expose("ShotsVolume", "FX"));
  int changes = 0;
  m.setOnChange([&] { ++changes; });
  m.setFloat("MasterVolume", kHalfDb);
  m.setFloat("FXVolume", kHalfDb);
  m.setFloat("ShotsVolume", kHalfDb);
  EXPECT_NEAR(m.groupGain(shots), 0.125f, 1e-5);
  EXPECT_EQ(changes, 3);
}

TEST(Mixer, MusicDucksWhileAnEffectSoundsAndComesBackAfter) {
  Mixer m;
  const int fx = m.findGroup("FX"), music = m.findGroup("Music");
  const int shots = m.addGroup("Shots", "FX");
  std::vector<bool> none(m.groupCount(), false), shot = none, inMusic = none;
  shot[shots] = true;  // a group under FX counts for FX
  inMusic[music] = true;
  int changes = 0;
  m.setOnChange([&] { ++changes; });

  EXPECT_FALSE(m.updateDucking(0.1, none));
  EXPECT_FALSE(m.updateDucking(0.1, inMusic));  // music does not duck itself
  EXPECT_EQ(changes, 0);
  EXPECT_FLOAT_EQ(m.groupGain(music), 1);

  // Attack 0.05 s to -9 dB; release 0.6 s back to full level; FX itself is untouched.
  EXPECT_TRUE(m.updateDucking(0.025, shot));
  EXPECT_NEAR(m.duckDb(music), -4.5f, 1e-4);
  m.updateDucking(0.1, shot);
  EXPECT_NEAR(m.duckDb(music), -9, 1e-4);
  EXPECT_NEAR(m.groupGain(music), Mixer::dbToGain(-9), 1e-5);
  EXPECT_FLOAT_EQ(m.groupGain(fx), 1);
  m.updateDucking(0.3, none);
  EXPECT_NEAR(m.duckDb(music), -4.5f, 1e-4);
  m.updateDucking(1.0, none);
  EXPECT_FLOAT_EQ(m.duckDb(music), 0);
  EXPECT_GE(changes, 4);

  // The ducking multiplies with the player's own music level.
  m.setFloat("MusicVolume", kHalfDb);
  m.updateDucking(1.0, shot);
  EXPECT_NEAR(m.groupGain(music), 0.5f * Mixer::dbToGain(-9), 1e-5);
}

TEST(Mixer, BadDuckingIsRefused) {
  Mixer m;
  EXPECT_FALSE(m.duck("Nowhere", "FX", -6, 0.1f, 0.1f));
  EXPECT_FALSE(m.duck("Music", "Nowhere", -6, 0.1f, 0.1f));
  EXPECT_FALSE(m.duck("FX", "FX", -6, 0.1f, 0.1f));      // under itself
  EXPECT_FALSE(m.duck("Master", "FX", -6, 0.1f, 0.1f));  // FX lies under Master
  EXPECT_FALSE(m.duck("FX", "Music", 6, 0.1f, 0.1f));    // a boost is no ducking
  EXPECT_FALSE(m.duck("FX", "Music", std::nanf(""), 0.1f, 0.1f));
  EXPECT_FALSE(m.duck("FX", "Music", -6, -1, 0.1f));
  EXPECT_TRUE(m.duck("FX", "Music", -6, 0, 0));  // instant both ways
  std::vector<bool> music(m.groupCount(), false);
  music[m.findGroup("Music")] = true;
  m.updateDucking(0.01, music);
  EXPECT_NEAR(m.duckDb(m.findGroup("FX")), -6, 1e-4);
}

}  // namespace
}  // namespace sky
