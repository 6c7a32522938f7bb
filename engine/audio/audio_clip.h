// A sound clip: mono PCM at a sample rate, with a name for logs and scene data.
// Clips are immutable once made and shared (std::shared_ptr<const AudioClip>) between the
// audio sources that play them; the audio system uploads each one to OpenAL on first play.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sky {

class AudioClip {
 public:
  // `sampleRate` in frames per second, > 0. Samples are floats in [-1, 1].
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  // 16-bit PCM is converted to float once, here.
  static AudioClip fromInt16(std::string name, int sampleRate, std::span<const int16_t> pcm);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  size_t frameCount() const { return samples_.size(); }
  // Length in seconds at pitch 1.
  double length() const { return double(samples_.size()) / sampleRate_; }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace sky
