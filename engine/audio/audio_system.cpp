/*
 * Shares a fixed set of voices among the attached sources, played by OpenAL or, without a device,
 * by a position counted in seconds. A sound goes through acquireVoice(), which picks and clears a
 * slot, then startVoice(), which gives it a clip and plays it, and ends in releaseVoice(). A
 * finished sound keeps its slot until update() or acquireVoice() finds it ended through
 * voicePlaying(). Clips are uploaded on their first play and stay in buffers_ until
 * releaseUnusedClips() or the destructor removes them.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source_state.h"

namespace sky {

namespace {
// OpenAL wants a pitch above zero; this range is far wider than any game use.
constexpr float kMinPitch = 1.0f / 1024, kMaxPitch = 16;
// Silent playback uses this too, so a sound takes the same time with or without a device: pitch 0
// becomes 1/1024 and pitch 20 becomes 16.
float alPitch(float pitch) { return std::clamp(pitch, kMinPitch, kMaxPitch); }
}  // namespace

AudioSystem::AudioSystem(Log& log, const AudioDeviceOptions& options)
    : log_(log), device_(log, options) {
  const int wanted = std::clamp(options.voices, 1, 255);
  voices_.reserve(wanted);
  if (al()) {
    for (int i = 0; i < wanted; ++i) {
      ALuint source = 0;
      alGenSources(1, &source);
      if (alGetError() != AL_NO_ERROR) break;  // the device has fewer sources: use those
      // Sources are heard as they are, without distance or direction.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0, 0, 0);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0);
      // Mixer groups may boost up to +20 dB; OpenAL would cap a source's gain at 1.
      alSourcef(source, AL_MAX_GAIN, Mixer::dbToGain(Mixer::kMaxDb));
      Voice voice;
      voice.source = source;
      voices_.push_back(voice);
    }
    if (int(voices_.size()) < wanted)
      log_.warning("audio: only " + std::to_string(voices_.size()) + " of " +
                   std::to_string(wanted) + " voices available");
  } else {
    voices_.resize(wanted);
  }
  mixer_.setOnChange([this] {
    for (int v = 0; v < voiceCount(); ++v)
      if (voices_[v].owner) applyVoice(v);
  });
}

AudioSystem::~AudioSystem() {
  // The callback captures this and reads voices_, which is destroyed before mixer_.
  mixer_.setOnChange(nullptr);
  for (AudioSourceState* s : sources_) {
    s->system_ = nullptr;
    s->mainVoice_ = -1;
  }
  if (al()) {
    for (Voice& v : voices_) {
      // OpenAL refuses to delete a buffer that is still attached to a source, so the sources let
      // go before the buffers are deleted below.
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, entry] : buffers_)
      if (entry.buffer) alDeleteBuffers(1, &entry.buffer);
  }
}

void AudioSystem::update(double realDt) {
  for (int v = 0; v < voiceCount(); ++v) {
    Voice& voice = voices_[v];
    if (!voice.owner) continue;
    if (voice.silentPlaying) {
      voice.position += std::max(0.0, realDt) * alPitch(voice.owner->pitch_);
      const bool loops = !voice.oneShot && voice.owner->loop_;
      if (!loops && voice.position >= voice.clip->length()) voice.silentPlaying = false;
    }
    if (!voicePlaying(v)) releaseVoice(v);
  }
  // Ducking listens for one-shots that can be heard (one-shots are shots, blasts, warnings;
  // a looping hum is no event); the mixer updates the voices' gains.
  std::vector<bool>& sounding = soundingGroups_;
  sounding.assign(mixer_.groupCount(), false);
  for (const Voice& voice : voices_) {
    const AudioSourceState* s = voice.owner;
    if (!s || !voice.oneShot || s->mute_) continue;
    const int group = std::clamp(s->group_, 0, mixer_.groupCount() - 1);
    // A silenced effects group (the player's choice) does not duck the music.
    if (s->volume_ * voice.volumeScale * mixer_.groupGain(group) > 0) sounding[group] = true;
  }
  mixer_.updateDucking(realDt, sounding);
}

void AudioSystem::releaseUnusedClips() {
  update(0);  // voices whose sound has ended let go of their clips first
  const bool live = al();
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // One reference is the map's own. A voice holds its clip for as long as the buffer is on its
    // source, so a buffer deleted here is attached to none.
    if (it->second.clip.use_count() > 1) {
      ++it;
      continue;
    }
    if (live && it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
    it = buffers_.erase(it);
  }
}

int AudioSystem::voicesInUse() const {
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

// Returns a cleared voice, or -1 when every voice plays a source's clip. With a clip at serial 4
// and one-shots at 7 and 5 all sounding, the one-shot at 5 gives way. Call startVoice() before
// acquiring again: without a clip the slot still counts as free. volumeScale is reset to 1 here,
// so a one-shot's own scale has to be set after this call and before startVoice() applies it.
int AudioSystem::acquireVoice(AudioSourceState* owner, bool oneShot) {
  int free = -1, oldestOneShot = -1;
  for (int v = 0; v < voiceCount() && free < 0; ++v) {
    if (!voices_[v].owner || !voicePlaying(v)) {
      free = v;
    } else if (voices_[v].oneShot &&
               (oldestOneShot < 0 || voices_[v].serial < voices_[oldestOneShot].serial)) {
      oldestOneShot = v;
    }
  }
  const int v = free >= 0 ? free : oldestOneShot;
  if (v < 0) {
    ++dropped_;
    warnOnce(warnedBusy_, "audio: all " + std::to_string(voiceCount()) +
                              " voices are playing; further sounds are dropped until one ends");
    return -1;
  }
  releaseVoice(v);
  Voice& voice = voices_[v];
  voice.owner = owner;
  voice.oneShot = oneShot;
  voice.volumeScale = 1;
  return v;
}

void AudioSystem::startVoice(int v, const ClipRef& clip) {
  Voice& voice = voices_[v];
  voice.clip = clip;
  voice.serial = ++serial_;
  voice.position = 0;
  if (al()) {
    alSourceStop(voice.source);  // a stopped source accepts a new buffer and restarts at 0
    // A clip that failed to upload gives buffer 0; the source then stops at once and the next
    // update() returns the voice.
    alSourcei(voice.source, AL_BUFFER, ALint(bufferFor(clip)));
    // Gain, pitch and looping go in before the start, or the first samples would sound with the
    // settings of the voice's last use.
    applyVoice(v);
    alSourcePlay(voice.source);
  } else {
    voice.silentPlaying = true;
  }
}

void AudioSystem::releaseVoice(int v) {
  Voice& voice = voices_[v];
  // A one-shot's slot differs from mainVoice_, so ending it leaves the owner's clip playing. This
  // has to come before owner is cleared.
  if (voice.owner && voice.owner->mainVoice_ == v) voice.owner->mainVoice_ = -1;
  if (voice.clip && al()) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
  }
  voice.owner = nullptr;
  voice.clip.reset();
  voice.silentPlaying = false;
}

void AudioSystem::releaseVoicesOf(const AudioSourceState* owner) {
  for (int v = 0; v < voiceCount(); ++v)
    if (voices_[v].owner == owner) releaseVoice(v);
}

void AudioSystem::applyVoice(int v) {
  const Voice& voice = voices_[v];
  if (!voice.owner || !al()) return;
  const AudioSourceState& s = *voice.owner;
  const float gain = s.mute_ ? 0.0f : s.volume_ * voice.volumeScale * mixer_.groupGain(s.group_);
  alSourcef(voice.source, AL_GAIN, gain);
  alSourcef(voice.source, AL_PITCH, alPitch(s.pitch_));
  alSourcei(voice.source, AL_LOOPING, !voice.oneShot && s.loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSystem::applyVoicesOf(const AudioSourceState* owner) {
  for (int v = 0; v < voiceCount(); ++v)
    if (voices_[v].owner == owner) applyVoice(v);
}

bool AudioSystem::voicePlaying(int v) const {
  const Voice& voice = voices_[v];
  if (!voice.owner || !voice.clip) return false;
  if (device_.isSilent()) return voice.silentPlaying;
  const_cast<AudioDevice&>(device_).makeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

void AudioSystem::attach(AudioSourceState* source) { sources_.push_back(source); }

// The voices go first, while the source is still valid, as releaseVoice() writes to its owner.
// Order in sources_ does not matter, so the last entry fills the gap.
void AudioSystem::detach(AudioSourceState* source) {
  releaseVoicesOf(source);
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it != sources_.end()) {
    *it = sources_.back();
    sources_.pop_back();
  }
}

void AudioSystem::warnOnce(bool& flag, const std::string& text) {
  if (flag) return;
  flag = true;
  log_.warning(text);
}

unsigned AudioSystem::bufferFor(const ClipRef& clip) {
  // The address can serve as the key because the entry holds the clip: no other clip can take that
  // address while the entry exists.
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.buffer;
  ClipBuffer entry{clip, 0};
  // Clears any earlier error, so that the check below is about this upload alone.
  alGetError();
  alGenBuffers(1, &entry.buffer);
  const auto& samples = clip->samples();
  if (device_.floatBuffers()) {
    alBufferData(entry.buffer, AL_FORMAT_MONO_FLOAT32, samples.data(),
                 ALsizei(samples.size() * sizeof(float)), clip->sampleRate());
  } else {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
      pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    alBufferData(entry.buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2),
                 clip->sampleRate());
  }
  if (alGetError() != AL_NO_ERROR) {
    log_.error("audio: clip \"" + clip->name() + "\" cannot be given to OpenAL; it stays silent");
    alDeleteBuffers(1, &entry.buffer);
    // The entry is kept with buffer 0, so later plays neither try the upload again nor log again.
    entry.buffer = 0;
  }
  return buffers_.emplace(clip.get(), std::move(entry)).first->second.buffer;
}

}  // namespace sky
