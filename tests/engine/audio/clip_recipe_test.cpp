// Clip recipes: the game's recipes load and loop cleanly, synthesis follows the recipe, and
// bad recipes are refused with the file and the field named.
#include "engine/audio/clip_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/environment.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

std::string contentDir() { return contentFolder() + "/audio"; }

// Parses and renders in one step. ASSERT cannot be used in a function that returns a value, so a
// refused recipe is recorded as a failure with its error and an empty ClipRecipe is rendered
// instead, which keeps the dereference valid.
AudioClip synth(const std::string& text) {
  std::string error;
  auto recipe = parseClipRecipe(text, "test.json", &error);
  EXPECT_TRUE(recipe) << error;
  return synthesizeClip(recipe ? *recipe : ClipRecipe{}, "test");
}

// Counts sign changes between neighbours in [from, to), with zero counted as positive. The pair
// before from is not looked at, and to must not exceed the size. A steady tone crosses twice per
// cycle, so 440 Hz for one second gives about 880.
int zeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

// Largest distance from zero on either side; 0 for an empty list.
float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

TEST(ClipRecipe, EveryGameRecipeLoadsAtItsVolume) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir())) {
    if (entry.path().extension() != ".json") continue;
    ClipLoadResult r = loadClipRecipeFile(entry.path().string());
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_GT(r.clip->frameCount(), 0u);
    // The lower bound catches a recipe that loads but renders next to nothing; the upper one is
    // full scale, beyond which samples would clip.
    EXPECT_GT(peak(r.clip->samples()), 0.3f) << r.clip->name();
    EXPECT_LE(peak(r.clip->samples()), 1.0f) << r.clip->name();
    names.insert(r.clip->name());
  }
  // Guards against a recipe being removed or renamed: the loop above would pass without it, since
  // it checks only what the folder holds.
  for (const char* needed : {"engine_hum", "rotor_chop", "gun_shot", "gun_reload", "missile_launch",
                             "missile_reload", "explosion", "metal_impact", "missile_warning",
                             "click_button_1", "click_button_2", "menu_music"})
    EXPECT_TRUE(names.count(needed)) << needed;
}

TEST(ClipRecipe, LoopingClipsJoinWithoutAClick) {
  for (const char* name : {"engine_hum", "rotor_chop", "menu_music"}) {
    ClipLoadResult r = loadClipRecipeFile(contentDir() + "/" + name + ".json");
    ASSERT_TRUE(r.clip) << r.error;
    const auto& s = r.clip->samples();
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
      largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    // When the clip loops, the last sample is followed by the first. That jump is held against the
    // largest step inside the same clip rather than a fixed limit, because a noisy clip has big
    // steps anyway while a smooth one would expose a small jump.
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << name;
  }
}

TEST(ClipRecipe, SineHasItsFrequencyLengthAndPeak) {
  AudioClip c = synth(R"({"sampleRate": 8000, "duration": 1, "volume": 0.5,
                          "layers": [{"wave": "sine", "frequency": 100}]})");
  EXPECT_EQ(c.frameCount(), 8000u);
  EXPECT_EQ(c.sampleRate(), 8000);
  EXPECT_DOUBLE_EQ(c.length(), 1.0);
  EXPECT_NEAR(peak(c.samples()), 0.5f, 1e-6);
  // 100 cycles with two crossings each make 200; the tolerance covers the ends of the range.
  EXPECT_NEAR(zeroCrossings(c.samples(), 0, c.frameCount()), 200, 2);
}

TEST(ClipRecipe, NotesPlayAtTheirPitchesInTurn) {
  // A4 for a second, a rest, then A5: 440 Hz, silence, 880 Hz.
  AudioClip c = synth(R"({"sampleRate": 16000, "duration": 3,
                          "layers": [{"wave": "sine", "beat": 0.5,
                                      "notes": ["A4:2", "-:2", "A5:2"]}]})");
  // Two beats of 0.5 s are one second, or 16000 frames, so the notes fill [0, 16000), [16000,
  // 32000) and [32000, 48000). The rest must be exactly zero, not merely quiet, so no tail of A4
  // may run into it.
  const auto& s = c.samples();
  EXPECT_NEAR(zeroCrossings(s, 0, 16000), 880, 3);
  EXPECT_EQ(peak(std::vector<float>(s.begin() + 16000, s.begin() + 32000)), 0.0f);
  EXPECT_NEAR(zeroCrossings(s, 32000, 48000), 1760, 3);
}

TEST(ClipRecipe, SweepEnvelopeAndRepeatShapeTheSound) {
  AudioClip sweep = synth(R"({"sampleRate": 8000, "duration": 1,
      "layers": [{"wave": "square", "frequency": 100, "frequencyTo": 400, "sweep": "linear"}]})");
  // Compares the first and last quarter second. A linear sweep averages about 137 Hz in the first
  // and 362 Hz in the last, so roughly 69 crossings against 181.
  EXPECT_LT(zeroCrossings(sweep.samples(), 0, 2000), zeroCrossings(sweep.samples(), 6000, 8000));

  // Two beeps of 0.1 s with their attack and release: silent at the edges and in between.
  AudioClip beeps = synth(R"({"sampleRate": 8000, "duration": 0.5,
      "layers": [{"wave": "sine", "frequency": 500, "duration": 0.1,
                  "envelope": {"attack": 0.02, "release": 0.02},
                  "repeat": {"every": 0.3, "count": 2}}]})");
  // At 8000 Hz a beep lasts 800 frames, with an attack of 160 and a release from frame 640. The
  // second starts at 0.3 s, frame 2400. So 300 to 500 lies in the full-level part of the first
  // beep, 900 to 2300 in the gap, and 2700 to 2900 is the same stretch of the second beep.
  const auto& s = beeps.samples();
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_GT(peak(std::vector<float>(s.begin() + 300, s.begin() + 500)), 0.5f);
  EXPECT_EQ(peak(std::vector<float>(s.begin() + 900, s.begin() + 2300)), 0.0f);
  EXPECT_GT(peak(std::vector<float>(s.begin() + 2700, s.begin() + 2900)), 0.5f);
}

TEST(ClipRecipe, NoiseIsTheSameEveryTime) {
  const char* text = R"({"duration": 0.2, "layers": [{"wave": "noise", "lowpass": 2000}]})";
  // Two separate renders must match sample for sample. Baked clips are compared with a fresh
  // render in the same exact way, so a seed that varied between calls would break them too.
  EXPECT_EQ(synth(text).samples(), synth(text).samples());
}

TEST(ClipRecipe, BadRecipesNameTheFieldAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is a fragment that must occur in the message. Where a recipe has two faults, the
  // expected text also fixes which is reported first: a duration of -1 comes before the empty
  // layers. The 4001 Hz case is just over half its sample rate of 8000. The last case asks for 8
  // notes times 1000 repeats, 8000 notes in 8 s, so it fits the 30 s duration and is refused for
  // its count alone.
  const Case cases[] = {
      {R"({"duration": 1, "layers": [)", "test.json: (syntax)"},
      {R"([1, 2])", "test.json: (top level): must be an object"},
      {R"({"layers": [{"wave": "sine", "frequency": 1}]})", "test.json: duration: missing"},
      {R"({"duration": -1, "layers": []})", "test.json: duration: must be a number in (0, 30]"},
      {R"({"duration": "1", "layers": []})", "test.json: duration: must be a number"},
      {R"({"duraton": 1})", "test.json: duraton: unknown field"},
      {R"({"duration": 1, "sampleRate": 22050.5, "layers": []})", "sampleRate: must be a whole"},
      {R"({"duration": 1, "layers": []})", "test.json: layers: must be a list of 1 to 32"},
      {R"({"duration": 1, "layers": [3]})", "test.json: layers[0]: must be an object"},
      {R"({"duration": 1, "layers": [{"wave": "sqare", "frequency": 1}]})",
       "layers[0].wave: must be one of sine, square, saw, noise, not \"sqare\""},
      {R"({"duration": 1, "layers": [{"frequency": 1}]})", "layers[0].wave: missing"},
      {R"({"duration": 1, "layers": [{"wave": "saw"}]})", "layers[0].frequency: missing"},
      {R"({"duration": 1, "sampleRate": 8000, "layers": [{"wave": "saw", "frequency": 4001}]})",
       "layers[0].frequency: must be a number in (0, 4000]"},
      {R"({"duration": 1, "layers": [{"wave": "noise", "frequencyTo": 9}]})",
       "layers[0].frequencyTo: needs frequency"},
      {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 9, "volume": 1}]})",
       "layers[0].volume: unknown field"},
      {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 9,
           "envelope": {"attack": 0.1, "sustain": 2}}]})",
       "layers[0].envelope.sustain: must be a number in [0, 1]"},
      {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 9, "tremolo": {"rate": 4}}]})",
       "layers[0].tremolo.depth: missing"},
      {R"({"duration": 1, "layers": [{"wave": "sine", "notes": ["A4:1", "H4:1"]}]})",
       "layers[0].notes[1]: must be \"<note>:<beats>\""},
      {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 9, "notes": ["A4:1"]}]})",
       "layers[0].notes: give either notes or frequency"},
      {R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 9,
           "repeat": {"every": 0.1, "count": 2.5}}]})",
       "layers[0].repeat.count: must be a whole number"},
      {R"({"duration": 30, "layers": [{"wave": "sine", "beat": 0.001,
           "notes": ["A4:1", "B4:1", "C4:1", "D4:1", "E4:1", "F4:1", "G4:1", "A5:1"],
           "repeat": {"every": 0.008, "count": 1000}}]})",
       "layers[0]: too many notes and repeats"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseClipRecipe(c.text, "test.json", &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    // rfind from position 0 can match only at the start, so this is a prefix test: the file name
    // must lead the message, even for cases whose fragment leaves it out.
    EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
  }
}

TEST(ClipRecipe, EveryTruncationOfARecipeIsRefusedNotCrashedOn) {
  std::ifstream in(contentDir() + "/gun_reload.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened gives an empty text, and the loop below would then pass
  // without testing anything.
  ASSERT_GT(text.size(), 100u);
  // Starts with the empty text. Losing only the final newline would leave a valid recipe, so the
  // cuts stop before that. Adding 2 to n, instead of subtracting it from the unsigned size, cannot
  // wrap around.
  for (size_t n = 0; n + 2 < text.size(); ++n) {  // the last bytes are "}" and a newline
    std::string error;
    EXPECT_FALSE(parseClipRecipe(text.substr(0, n), "cut.json", &error)) << n;
    EXPECT_EQ(error.rfind("cut.json: ", 0), 0u);
  }
}

TEST(ClipRecipe, FilesAreNamedByStemAndErrorsNameTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / "sky_clip_recipe_test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "beep.json").string(), bad = (dir / "broken.json").string();
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // recipe is loaded. It also truncates, so a file left by an earlier run does no harm.
  std::ofstream(good) << R"({"duration": 0.1, "layers": [{"wave": "sine", "frequency": 440}]})";
  std::ofstream(bad) << R"({"duration": 0.1, "layers": [{"wave": "sine", "frequency": -3}]})";

  ClipLoadResult ok = loadClipRecipeFile(good);
  ASSERT_TRUE(ok.clip) << ok.error;
  EXPECT_EQ(ok.clip->name(), "beep");

  ClipLoadResult broken = loadClipRecipeFile(bad);
  EXPECT_FALSE(broken.clip);
  // A bad field is reported after the full path as it was passed in, not just the file's name.
  EXPECT_EQ(broken.error.rfind(bad + ": layers[0].frequency: must be", 0), 0u) << broken.error;

  ClipLoadResult missing = loadClipRecipeFile((dir / "absent.json").string());
  EXPECT_FALSE(missing.clip);
  EXPECT_NE(missing.error.find("absent.json: cannot be read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(ClipRecipe, HostileFilesAreRefusedWithTheFileNamedNeverReadWhole) {
  for (const auto& h : test::hostileFiles()) {
    // A new folder for each case, so whatever one case puts at bad.json is not in the way of the
    // next.
    sky::testing::TempFolder dir;
    h.make(dir.file("bad.json"));
    ClipLoadResult r = loadClipRecipeFile(dir.file("bad.json"));
    EXPECT_FALSE(r.clip) << h.what;
    EXPECT_NE(r.error.find("bad.json"), std::string::npos) << h.what << ": " << r.error;
    EXPECT_NE(r.error.find(h.mentions), std::string::npos) << h.what << ": " << r.error;
  }
}

}  // namespace
}  // namespace sky
