/*
 * Keeps two copies of the sound settings: the fields that scene data and setters write, and the
 * AudioSourceState that drives the voices. sync() compares them and passes on what differs.
 * Setters, operations and each frame go through it, so a field written directly is picked up
 * without a notification.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sky {

void AudioSource::describe(Fields& f) {
  Component::describe(f);
  f.field("clip", clip_);
  f.field("volume", volume_);
  f.field("pitch", pitch_);
  f.field("mute", mute_);
  f.field("loop", loop_);
  f.field("playOnAwake", playOnAwake_);
  f.field("output", output_);
  f.op("Play", this, &AudioSource::PlayOp);
  f.op("Stop", this, &AudioSource::StopOp);
  f.op("PlayOneShot", this, &AudioSource::PlayOneShotOp);
}

void AudioSource::onCreate() { sync(); }

void AudioSource::onEnable() {
  if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::sync() {
  if (!attached_) {
    // Another component's onCreate may use this source before its own onCreate ran.
    attached_ = true;
    // A newly attached state starts in the master group, so recording "Master" next makes any
    // other `output_` count as a change below.
    state_.setSystem(engine().find<AudioSystem>());
    appliedOutput_ = "Master";
  }
  if (state_.clip() != clip_) state_.setClip(clip_);
  if (state_.volume() != volume_) {
    state_.setVolume(volume_);
    // Writing the result back ends the difference: 1.5 becomes 1 in both places, where otherwise
    // each sync would set it again.
    volume_ = state_.volume();  // clamped; a value that is not a number was refused
  }
  if (state_.pitch() != pitch_) {
    state_.setPitch(pitch_);
    pitch_ = state_.pitch();
  }
  if (state_.mute() != mute_) state_.setMute(mute_);
  if (state_.loop() != loop_) state_.setLoop(loop_);
  if (output_ != appliedOutput_) {
    // Recorded before the attempt, so an unknown group is reported once and not every frame. With
    // no audio system the call also fails, but nothing is logged.
    appliedOutput_ = output_;
    if (!state_.setOutputGroup(output_) && state_.system()) {
      engine().log.error("AudioSource on \"" + gameObject().name() +
                         "\": the mixer has no group \"" + output_ +
                         "\"; it plays into \"Master\"");
      state_.setOutputGroup("Master");
    }
  }
}

void AudioSource::setClip(ClipRef clip) {
  clip_ = std::move(clip);
  sync();
}

void AudioSource::setVolume(float volume) {
  volume_ = volume;
  sync();
}

void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  sync();
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  sync();
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  sync();
}

void AudioSource::setOutput(std::string group) {
  output_ = std::move(group);
  sync();
}

void AudioSource::play() {
  // Syncing first makes a clip or volume written just before this call apply to this very start.
  sync();
  state_.play();
}

void AudioSource::playOneShot(const ClipRef& clip, float volumeScale) {
  sync();
  state_.playOneShot(clip, volumeScale);
}

void AudioSource::stop() {
  sync();
  state_.stop();
}

bool AudioSource::isPlaying() {
  sync();
  return state_.isPlaying();
}

}  // namespace sky
