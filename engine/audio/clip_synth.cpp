// Rendering a parsed recipe into PCM. Called once per clip at load time; plain loops over
// samples, no allocation besides the clip's own buffer. The game keeps what it renders in
// baked files (clip_bake.h): change how any recipe sounds here and raise
// kClipSynthesisVersion, or the old samples keep playing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/audio/clip_recipe.h"

namespace sky {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Small deterministic generator for noise: the same recipe always renders the same clip,
// whatever the game's own random generator is doing.
struct NoiseSource {
  uint32_t state;
  float next() {  // uniform in [-1, 1)
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) / float(1 << 23) - 1.0f;
  }
};

double sweepValue(Sweep sweep, double from, double to, double u) {
  if (from == to) return from;
  if (sweep == Sweep::Linear) return from + (to - from) * u;
  return from * std::pow(to / from, u);
}

// Amplitude at `t` seconds into an event of `duration`: attack, decay to sustain, and the
// release fading out over the event's last `release` seconds.
double envelopeAt(const Envelope& e, double t, double duration) {
  double level;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  if (e.release > 0 && duration - t < e.release) level *= std::max(0.0, duration - t) / e.release;
  return level;
}

void renderEvent(const RecipeLayer& layer, const RecipeEvent& ev, int rate, NoiseSource& noise,
                 std::vector<float>& mix) {
  const size_t first = size_t(std::llround(ev.start * rate));
  const size_t count = size_t(std::llround(ev.duration * rate));
  double phase = 0;  // oscillator phase in cycles; for noise, progress to the next value
  float held = noise.next(), target = noise.next();
  double filtered = 0;
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = double(i) / rate;
    const double u = t / ev.duration;
    const double frequency = sweepValue(layer.sweep, ev.frequency, ev.frequencyTo, u);
    double x;
    switch (layer.wave) {
      case Wave::Sine:
        x = std::sin(kTwoPi * phase);
        break;
      case Wave::Square:
        x = phase < 0.5 ? 1 : -1;
        break;
      case Wave::Saw:
        x = 2 * phase - 1;
        break;
      case Wave::Noise:
      default:
        if (frequency <= 0) {
          x = noise.next();
        } else {  // sample-and-hold noise, linearly joined, at `frequency` values per second
          x = held + (target - held) * phase;
        }
        break;
    }
    phase += frequency / rate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      if (layer.wave == Wave::Noise) held = target, target = noise.next();
    }
    x *= layer.gain * envelopeAt(layer.envelope, t, ev.duration);
    if (layer.tremoloDepth > 0) {  // tremolo keeps clip time so loops line up
      const double clipTime = double(first + i) / rate;
      x *= 1 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremoloRate * clipTime));
    }
    if (layer.lowpass > 0) {
      const double cutoff = sweepValue(Sweep::Exponential, layer.lowpass, layer.lowpassTo, u);
      filtered += (1 - std::exp(-kTwoPi * cutoff / rate)) * (x - filtered);
      x = filtered;
    }
    mix[first + i] += float(x);
  }
}

}  // namespace

AudioClip synthesizeClip(const ClipRecipe& recipe, std::string name) {
  const int rate = recipe.sampleRate;
  const size_t frames = size_t(std::llround(recipe.duration * rate));
  const size_t fade = std::min(frames, size_t(std::llround(recipe.loopFade * rate)));
  std::vector<float> mix(frames + fade, 0.0f);

  for (size_t li = 0; li < recipe.layers.size(); ++li) {
    NoiseSource noise{uint32_t(0x9E3779B9u * (li + 1)) | 1u};
    for (const RecipeEvent& ev : recipe.layers[li].events)
      renderEvent(recipe.layers[li], ev, rate, noise, mix);
  }
  if (recipe.lowpass > 0) {
    const double a = 1 - std::exp(-kTwoPi * recipe.lowpass / rate);
    double y = 0;
    for (float& s : mix) s = float(y += a * (s - y));
  }
  // The rendered tail past the end blends into the start: the sample after the last one is
  // then the one the tail would have continued with.
  for (size_t i = 0; i < fade; ++i) {
    const float w = float(i) / float(fade);
    mix[i] = mix[i] * w + mix[frames + i] * (1 - w);
  }
  mix.resize(frames);

  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  if (peak > 1e-9f) {
    const float scale = recipe.volume / peak;
    for (float& s : mix) s *= scale;
  }
  return AudioClip(std::move(name), rate, std::move(mix));
}

}  // namespace sky
