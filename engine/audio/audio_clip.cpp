/*
 * Builds clips from float or 16-bit samples; fromInt16 ends in the constructor, so both paths meet
 * its rate check.
 */
#include "engine/audio/audio_clip.h"

#include <cassert>

namespace sky {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  assert(sampleRate > 0 && "AudioClip needs a positive sample rate");
}

AudioClip AudioClip::fromInt16(std::string name, int sampleRate, std::span<const int16_t> pcm) {
  std::vector<float> samples(pcm.size());
  // -32768 becomes -1.0 and 32767 about 0.99997, so the result stays within [-1, 1].
  for (size_t i = 0; i < pcm.size(); ++i) samples[i] = float(pcm[i]) / 32768.0f;
  return AudioClip(std::move(name), sampleRate, std::move(samples));
}

}  // namespace sky
