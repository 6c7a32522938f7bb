/*
 * Holds one source's settings and asks the audio system for voices to play them. A play() reuses a
 * single main voice, while each one-shot acquires its own. Setting changes are pushed to the
 * voices this source holds. Without a system, settings are still stored, but nothing plays.
 */
#include "engine/audio/audio_source_state.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace sky {

AudioSourceState::AudioSourceState(AudioSystem* system) : system_(system) {
  if (system_) system_->attach(this);
}

AudioSourceState::~AudioSourceState() {
  // The system was given this object's address on attach, so it must be told before the object
  // goes.
  if (system_) system_->detach(this);
}

void AudioSourceState::setSystem(AudioSystem* system) {
  if (system == system_) return;
  if (system_) system_->detach(this);
  system_ = system;
  if (system_) system_->attach(this);
  group_ = Mixer::kMaster;  // a group index belongs to the old system's mixer
}

void AudioSourceState::setVolume(float volume) {
  // Tested first because std::clamp would let a NaN through.
  if (std::isnan(volume)) {
    if (system_)
      system_->warnOnce(system_->warnedValue_,
                        "audio: a volume or pitch that is "
                        "not a number was ignored");
    return;
  }
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (system_) system_->applyVoicesOf(this);
}

void AudioSourceState::setPitch(float pitch) {
  // Infinity is refused too, as there is no clamp here; zero and negative pitches are stored as
  // given.
  if (!std::isfinite(pitch)) {
    if (system_)
      system_->warnOnce(system_->warnedValue_,
                        "audio: a volume or pitch that is "
                        "not a number was ignored");
    return;
  }
  pitch_ = pitch;
  if (system_) system_->applyVoicesOf(this);
}

void AudioSourceState::setMute(bool mute) {
  mute_ = mute;
  if (system_) system_->applyVoicesOf(this);
}

void AudioSourceState::setLoop(bool loop) {
  loop_ = loop;
  if (system_) system_->applyVoicesOf(this);
}

bool AudioSourceState::setOutputGroup(std::string_view group) {
  if (!system_) return false;
  const int g = system_->mixer().findGroup(group);
  // An unknown name leaves the previous group in force.
  if (g < 0) return false;
  group_ = g;
  system_->applyVoicesOf(this);
  return true;
}

std::string_view AudioSourceState::outputGroup() const {
  return system_ ? std::string_view(system_->mixer().groupName(group_)) : "Master";
}

void AudioSourceState::play() {
  if (!system_ || !clip_ || clip_->frameCount() == 0) return;
  // A repeated play() restarts on the voice already held. A negative index means none could be
  // had, and the call then does nothing.
  if (mainVoice_ < 0) mainVoice_ = system_->acquireVoice(this, false);
  if (mainVoice_ < 0) return;
  system_->startVoice(mainVoice_, clip_);
}

void AudioSourceState::playOneShot(const ClipRef& clip, float volumeScale) {
  if (!system_ || !clip || clip->frameCount() == 0) return;
  const int v = system_->acquireVoice(this, true);
  if (v < 0) return;
  // A scale of -0.5 becomes 0 and NaN becomes 1, while 2 stays 2, as there is no upper limit here.
  system_->voices_[v].volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1;
  system_->startVoice(v, clip);
}

void AudioSourceState::stop() {
  if (system_) system_->releaseVoicesOf(this);
}

bool AudioSourceState::isPlaying() const {
  // One-shots do not count: with just those sounding, this is false.
  return system_ && mainVoice_ >= 0 && system_->voicePlaying(mainVoice_);
}

}  // namespace sky
