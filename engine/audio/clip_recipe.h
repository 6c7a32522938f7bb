// Procedural sound clips: a recipe (content/audio/<name>.json) describes layers of simple
// oscillators that are rendered once, at load time, into an AudioClip.
//
// Recipe format (every field but "duration" and "layers" optional; unknown fields are errors):
//   {
//     "sampleRate": 22050,        frames per second, 8000..48000
//     "duration": 1.5,            seconds, (0, 30]
//     "volume": 0.9,              peak level of the finished clip, [0, 1]
//     "lowpass": 6000,            Hz, one-pole low-pass over the whole mix
//     "loopFade": 0.1,            seconds rendered past the end and cross-faded into the start,
//                                 so a looping source plays the clip without a seam
//     "layers": [ {
//       "wave": "sine" | "square" | "saw" | "noise",
//       "frequency": 440,         Hz; for noise, how often a new random value is drawn
//                                 (absent: white noise)
//       "frequencyTo": 220,       Hz reached at the end of the layer (a sweep)
//       "sweep": "exponential" | "linear",
//       "notes": ["A3:2", "-:1", "C#4:1"],   instead of "frequency": note name (or "-" for a
//                                 rest) and length in beats, played one after another
//       "beat": 0.25,             seconds per beat for "notes"
//       "gain": 1,                [0, 4]
//       "start": 0,               seconds from the clip's start
//       "duration": 0.3,          seconds (default: to the end); for "notes", each note's own
//       "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.2},
//                                 seconds, sustain level in [0, 1]; the release ends the layer
//       "tremolo": {"rate": 9, "depth": 0.8},   amplitude dips by `depth` `rate` times a second
//       "lowpass": 800, "lowpassTo": 200,        Hz, one-pole low-pass, optionally swept
//       "repeat": {"every": 0.25, "count": 3}    the layer is played `count` times
//     } ]
//   }
// The clip is the sum of its layers, low-passed, then scaled so its peak is "volume".
// Noise is seeded from the layer's place in the file, so a recipe always gives the same clip.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky {

enum class Wave { Sine, Square, Saw, Noise };
enum class Sweep { Exponential, Linear };

struct Envelope {
  float attack = 0, decay = 0, sustain = 1, release = 0;  // seconds; sustain is a level
};

// One sounding event after "notes" and "repeat" have been expanded.
struct RecipeEvent {
  double start = 0, duration = 0;  // seconds
  float frequency = 0, frequencyTo = 0;
};

struct RecipeLayer {
  Wave wave = Wave::Sine;
  Sweep sweep = Sweep::Exponential;
  float gain = 1;
  Envelope envelope;
  float tremoloRate = 0, tremoloDepth = 0;
  float lowpass = 0, lowpassTo = 0;  // Hz; 0 = no filter
  std::vector<RecipeEvent> events;
};

struct ClipRecipe {
  int sampleRate = 22050;
  double duration = 0;
  float volume = 0.9f;
  float lowpass = 0;
  double loopFade = 0;
  std::vector<RecipeLayer> layers;
};

// Reads a recipe. `where` names the source in errors ("content/audio/door_bell.json").
// On bad input returns nullopt and sets *error to "<where>: <field path>: <problem>".
std::optional<ClipRecipe> parseClipRecipe(std::string_view jsonText, std::string_view where,
                                          std::string* error);

// Renders a valid recipe (from parseClipRecipe) into a clip.
AudioClip synthesizeClip(const ClipRecipe& recipe, std::string name);

struct ClipLoadResult {
  ClipRef clip;       // null on failure
  std::string error;  // names the file and the field
};
// Reads and parses a recipe file: its text, the file's stem ("door_bell") and the recipe;
// nullopt and *error (naming the file) when it cannot be read or is not a valid recipe.
std::optional<ClipRecipe> readClipRecipeFile(const std::string& path, std::string& text,
                                             std::string& stem, std::string* error);
// Loads and renders content/audio/<name>.json style files; the clip is named after the file's
// stem. Never throws.
ClipLoadResult loadClipRecipeFile(const std::string& path);

}  // namespace sky
