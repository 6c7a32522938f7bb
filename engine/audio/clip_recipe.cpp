// Reading clip recipes: every field is checked for type and range, and the first problem is
// reported with its place ("layers[2].envelope.attack"). Synthesis is in clip_synth.cpp.
#include "engine/audio/clip_recipe.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content_file.h"

namespace sky {

namespace {

using json = nlohmann::json;

// Bounds that keep a bad recipe from asking for absurd amounts of work or memory.
constexpr double kMaxDuration = 30;  // seconds, per clip and per layer
constexpr size_t kMaxLayers = 32;
constexpr size_t kMaxNotes = 512;
constexpr int kMaxRepeat = 1000;
// Notes and repeats multiply: 512 notes played 1000 times keep within both limits above yet can
// make 512000 events, which this limit refuses.
constexpr size_t kMaxEvents = 4096;  // per clip, after notes and repeats are expanded

// A closed or half-open interval for number checks, printed in interval notation.
struct Range {
  double lo, hi;
  bool loOpen = false;
  std::string text() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%g, %g]", loOpen ? "(" : "[", lo, hi);
    return buf;
  }
  // Not-a-number fails the comparisons, so it is never in range. The upper end is closed: Range{0,
  // 10, true} takes 10 but not 0.
  bool holds(double v) const { return (loOpen ? v > lo : v >= lo) && v <= hi; }
};

// Walks the JSON and keeps the first error, so each check can be written as one line.
class Reader {
 public:
  Reader(std::string_view where, std::string* error) : where_(where), error_(error) {}

  bool ok() const { return !failed_; }

  // Later problems are dropped, so callers may go on checking after a failure and ask ok() before
  // they use the values.
  void fail(const std::string& path, const std::string& problem) {
    if (failed_) return;
    failed_ = true;
    if (error_) *error_ = where_ + ": " + path + ": " + problem;
  }

  // join("layers[2]", "gain") gives "layers[2].gain"; at the top level the prefix is empty and the
  // key stands alone.
  static std::string join(const std::string& prefix, std::string_view key) {
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
  }

  // `obj` must be an object whose keys are all in `allowed`.
  bool object(const json& obj, const std::string& path,
              std::initializer_list<std::string_view> allowed) {
    if (!obj.is_object()) {
      fail(path.empty() ? "(top level)" : path, "must be an object");
      return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      // A misspelled key such as "gian" is reported here; otherwise the field would silently keep
      // its default.
      for (auto a : allowed) known = known || it.key() == a;
      if (!known) {
        fail(join(path, it.key()), "unknown field");
        return false;
      }
    }
    return true;
  }

  // Reads obj[key] as a number in `range` into *out; absent keeps *out unless required.
  bool number(const json& obj, const std::string& prefix, std::string_view key, Range range,
              double* out, bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) fail(join(prefix, key), "missing (a number in " + range.text() + ")");
      return !required;
    }
    // On failure *out keeps its old value, so the checks that follow still work with a usable
    // number.
    if (!it->is_number() || !range.holds(it->get<double>())) {
      fail(join(prefix, key), "must be a number in " + range.text());
      return false;
    }
    *out = it->get<double>();
    return true;
  }

  bool number(const json& obj, const std::string& prefix, std::string_view key, Range range,
              float* out, bool required = false) {
    double v = *out;
    bool good = number(obj, prefix, key, range, &v, required);
    *out = float(v);
    return good;
  }

  // Reads obj[key] as one of `names` (matched case-sensitively) and returns its index.
  int choice(const json& obj, const std::string& prefix, std::string_view key,
             std::initializer_list<std::string_view> names, int fallback, bool required) {
    auto it = obj.find(key);
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    if (it == obj.end()) {
      if (required) fail(join(prefix, key), "missing (one of " + list + ")");
      return fallback;
    }
    if (it->is_string()) {
      int i = 0;
      for (auto n : names) {
        if (it->get<std::string>() == n) return i;
        ++i;
      }
    }
    fail(join(prefix, key), "must be one of " + list + ", not " + it->dump());
    return fallback;
  }

 private:
  std::string where_;
  std::string* error_;
  bool failed_ = false;
};

// "A4" -> 440 Hz; "C#3", "Eb5"; octave from -1 to 9. Returns 0 for a malformed name.
float noteFrequency(std::string_view name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kSemitone[name[0] - 'A'];
  size_t i = 1;
  // A flat may take the semitone below zero: Cb4 becomes -1 and lands on MIDI note 59, the same as
  // B3.
  if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
  std::string_view octaveText = name.substr(i);
  int octave = 0;
  bool negative = !octaveText.empty() && octaveText[0] == '-';
  if (negative) octaveText.remove_prefix(1);
  if (octaveText.size() != 1 || octaveText[0] < '0' || octaveText[0] > '9') return 0;
  octave = (octaveText[0] - '0') * (negative ? -1 : 1);
  // A4 is 12 * 5 + 9 = 69, the reference at 440 Hz; C#3 is 12 * 4 + 1 = 49, about 138.6 Hz.
  int midi = 12 * (octave + 1) + semitone;
  return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// "A3:2" -> frequency (0 for the rest "-") and length in beats; false when malformed.
bool parseNote(const json& note, float* frequency, double* beats) {
  if (!note.is_string()) return false;
  std::string text = note.get<std::string>();
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  std::string pitch = text.substr(0, colon), length = text.substr(colon + 1);
  char* end = nullptr;
  *beats = std::strtod(length.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2x" is caught by *end; !(*beats > 0)
  // refuses zero, negative lengths and not-a-number.
  if (length.empty() || *end != '\0' || !(*beats > 0) || *beats > 1000) return false;
  *frequency = pitch == "-" ? 0 : noteFrequency(pitch);
  // Frequency 0 means a rest only for "-"; from noteFrequency() it means a malformed name.
  return pitch == "-" || *frequency > 0;
}

// Works in two stages: first the fields, where a wrong value does not stop the checking because
// only the first error is kept, then, if all were good, the events. Tones, notes and repeats end
// up as one flat list of events with absolute start times; eventCount adds up across the layers of
// the clip.
void readLayer(Reader& r, const json& j, const std::string& path, const ClipRecipe& clip,
               RecipeLayer* layer, size_t* eventCount) {
  if (!r.object(j, path,
                {"wave", "frequency", "frequencyTo", "sweep", "notes", "beat", "gain", "start",
                 "duration", "envelope", "tremolo", "lowpass", "lowpassTo", "repeat"}))
    return;
  // The index of the name is cast to the enum, so the lists here must keep the order of Wave and
  // Sweep.
  layer->wave = Wave(r.choice(j, path, "wave", {"sine", "square", "saw", "noise"}, 0, true));
  layer->sweep = Sweep(r.choice(j, path, "sweep", {"exponential", "linear"}, 0, false));
  const double nyquist = clip.sampleRate / 2.0;
  // Events may reach into the tail used by the loop fade: with duration 2 and loopFade 0.5 they
  // may start at any time before 2.5 s.
  const double spanEnd = clip.duration + clip.loopFade;
  const bool noise = layer->wave == Wave::Noise;

  float frequency = 0, frequencyTo = 0;
  // Noise takes a frequency up to the full sample rate, an oscillator only up to half of it, above
  // which it would alias.
  Range frequencyRange{0, noise ? double(clip.sampleRate) : nyquist, true};
  bool hasNotes = j.contains("notes");
  if (hasNotes && (noise || j.contains("frequency")))
    r.fail(Reader::join(path, "notes"), noise ? "notes need an oscillator wave, not noise"
                                              : "give either notes or frequency, not both");
  r.number(j, path, "frequency", frequencyRange, &frequency, !noise && !hasNotes);
  // Without frequencyTo the tone ends where it began, so there is no sweep. Notes cannot sweep:
  // frequencyTo needs frequency, which notes exclude.
  frequencyTo = frequency;
  if (j.contains("frequencyTo") && !j.contains("frequency"))
    r.fail(Reader::join(path, "frequencyTo"), "needs frequency");
  r.number(j, path, "frequencyTo", frequencyRange, &frequencyTo);

  r.number(j, path, "gain", Range{0, 4}, &layer->gain);
  // The -1 marks a duration that was not given; a given one is above 0, so duration > 0 tells them
  // apart below.
  double start = 0, duration = -1, beat = 0.25;
  r.number(j, path, "start", Range{0, spanEnd}, &start);
  r.number(j, path, "duration", Range{0, kMaxDuration, true}, &duration);
  r.number(j, path, "beat", Range{0, 10, true}, &beat);

  if (j.contains("envelope")) {
    const json& e = j["envelope"];
    std::string p = Reader::join(path, "envelope");
    if (r.object(e, p, {"attack", "decay", "sustain", "release"})) {
      r.number(e, p, "attack", Range{0, kMaxDuration}, &layer->envelope.attack);
      r.number(e, p, "decay", Range{0, kMaxDuration}, &layer->envelope.decay);
      r.number(e, p, "sustain", Range{0, 1}, &layer->envelope.sustain);
      r.number(e, p, "release", Range{0, kMaxDuration}, &layer->envelope.release);
    }
  }
  if (j.contains("tremolo")) {
    const json& t = j["tremolo"];
    std::string p = Reader::join(path, "tremolo");
    if (r.object(t, p, {"rate", "depth"})) {
      r.number(t, p, "rate", Range{0, 200, true}, &layer->tremoloRate, true);
      r.number(t, p, "depth", Range{0, 1}, &layer->tremoloDepth, true);
    }
  }
  r.number(j, path, "lowpass", Range{0, nyquist, true}, &layer->lowpass);
  layer->lowpassTo = layer->lowpass;
  if (j.contains("lowpassTo") && !j.contains("lowpass"))
    r.fail(Reader::join(path, "lowpassTo"), "needs lowpass");
  r.number(j, path, "lowpassTo", Range{0, nyquist, true}, &layer->lowpassTo);

  double every = 0;
  // Held as a double so that 2.5 can be refused below instead of being cut to 2.
  double count = 1;
  if (j.contains("repeat")) {
    const json& rep = j["repeat"];
    std::string p = Reader::join(path, "repeat");
    if (r.object(rep, p, {"every", "count"})) {
      r.number(rep, p, "every", Range{0, kMaxDuration, true}, &every, true);
      r.number(rep, p, "count", Range{1, kMaxRepeat}, &count, true);
      if (r.ok() && count != std::floor(count))
        r.fail(Reader::join(p, "count"), "must be a whole number");
    }
  }
  if (!r.ok()) return;

  // Expand notes (or the single tone) into events, then the repeats.
  std::vector<RecipeEvent> once;
  if (hasNotes) {
    const json& notes = j["notes"];
    std::string p = Reader::join(path, "notes");
    if (!notes.is_array() || notes.empty() || notes.size() > kMaxNotes) {
      r.fail(p, "must be a list of 1 to " + std::to_string(kMaxNotes) + " notes like \"A4:1\"");
      return;
    }
    // With beat 0.25 and start 0, "A4:1", "-:1", "C5:2" give A4 at 0 for 0.25 s and C5 at 0.5 for
    // 0.5 s.
    double t = start;
    for (size_t i = 0; i < notes.size(); ++i) {
      float f = 0;
      double beats = 0;
      if (!parseNote(notes[i], &f, &beats)) {
        r.fail(p + "[" + std::to_string(i) + "]",
               "must be \"<note>:<beats>\" such as \"C#4:0.5\" or \"-:1\", not " + notes[i].dump());
        return;
      }
      double length = beats * beat;
      // Notes do not pass through frequencyRange. At a sample rate of 8000 the limit is 4000 Hz,
      // so C8 at about 4186 Hz is refused.
      if (f > nyquist) {
        r.fail(p + "[" + std::to_string(i) + "]", "note is above half the sample rate");
        return;
      }
      // A rest makes no event but still moves t. A given duration replaces the note's own length,
      // not its spacing, so notes may overlap or leave gaps.
      if (f > 0) once.push_back({t, duration > 0 ? duration : length, f, f});
      t += length;
    }
  } else {
    // Without a duration the tone lasts to the end of the span; a start right at that end gives
    // length 0 and is dropped below.
    once.push_back({start, duration > 0 ? duration : spanEnd - start, frequency, frequencyTo});
  }
  // count includes the first playing: start 0.5, every 1 and count 3 give 0.5, 1.5 and 2.5, and a
  // clip whose span ends at 2 drops the last. An event that starts in time but runs past the end
  // is kept whole.
  for (int k = 0; k < int(count); ++k) {
    for (const RecipeEvent& e : once) {
      RecipeEvent copy = e;
      copy.start += k * every;
      if (copy.start >= spanEnd || copy.duration <= 0) continue;  // starts past the clip's end
      layer->events.push_back(copy);
    }
  }
  *eventCount += layer->events.size();
  if (*eventCount > kMaxEvents)
    r.fail(path, "too many notes and repeats (more than " + std::to_string(kMaxEvents) + ")");
}

}  // namespace

// Fields are read in the order their limits need: sampleRate bounds the lowpass, duration bounds
// loopFade, and both must hold before readLayer() uses them. On failure the result is empty and
// error, when given, holds the first problem only.
std::optional<ClipRecipe> parseClipRecipe(std::string_view jsonText, std::string_view where,
                                          std::string* error) {
  Reader r(where, error);
  json j;
  try {
    j = json::parse(jsonText);
  } catch (const json::exception& e) {  // syntax, or a number too large for a double
    r.fail("(syntax)", e.what());
    return std::nullopt;
  }
  ClipRecipe clip;
  if (!r.object(j, "", {"sampleRate", "duration", "volume", "lowpass", "loopFade", "layers"}))
    return std::nullopt;
  double rate = clip.sampleRate;
  r.number(j, "", "sampleRate", Range{8000, 48000}, &rate);
  if (r.ok() && rate != std::floor(rate)) r.fail("sampleRate", "must be a whole number");
  clip.sampleRate = int(rate);
  r.number(j, "", "duration", Range{0, kMaxDuration, true}, &clip.duration, true);
  r.number(j, "", "volume", Range{0, 1}, &clip.volume);
  r.number(j, "", "lowpass", Range{0, clip.sampleRate / 2.0, true}, &clip.lowpass);
  r.number(j, "", "loopFade", Range{0, clip.duration / 2}, &clip.loopFade);
  if (!r.ok()) return std::nullopt;

  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty() || layers->size() > kMaxLayers) {
    r.fail("layers", "must be a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    return std::nullopt;
  }
  size_t events = 0;
  for (size_t i = 0; i < layers->size() && r.ok(); ++i) {
    clip.layers.emplace_back();
    readLayer(r, (*layers)[i], "layers[" + std::to_string(i) + "]", clip, &clip.layers.back(),
              &events);
  }
  if (!r.ok()) return std::nullopt;
  return clip;
}

// Gives back the recipe's text as well, which loadClipRecipeFileBaked() hashes. stem is set only
// on success.
std::optional<ClipRecipe> readClipRecipeFile(const std::string& path, std::string& text,
                                             std::string& stem, std::string* error) {
  // A recipe is a page of numbers; a file far larger is not one.
  constexpr size_t kMaxRecipeBytes = 1u << 20;
  if (auto err = readContentFile(path, kMaxRecipeBytes, text); !err.empty()) {
    if (error) *error = path + ": " + err;
    return std::nullopt;
  }
  auto recipe = parseClipRecipe(text, path, error);
  if (!recipe) return recipe;
  size_t slash = path.find_last_of('/');
  stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // "content/audio/hum.json" gives "hum" and "a.b.json" gives "a.b"; a name that starts with its
  // only dot, like ".json", is kept whole.
  if (size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  return recipe;
}

// Renders the recipe on every call, without looking for a baked file. On failure clip stays empty
// and error tells why.
ClipLoadResult loadClipRecipeFile(const std::string& path) {
  ClipLoadResult result;
  std::string text, stem;
  auto recipe = readClipRecipeFile(path, text, stem, &result.error);
  if (!recipe) return result;
  result.clip = std::make_shared<const AudioClip>(synthesizeClip(*recipe, stem));
  return result;
}

}  // namespace sky
