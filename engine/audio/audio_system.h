// The audio system: the output device, the mixer, a fixed pool of voices (OpenAL sources)
// shared by every AudioSourceState, and the OpenAL buffers of the clips played so far.
// One per engine (Engine::audio); the frame loop calls update() once a frame.
//
// Voices: a source takes one voice for its clip (play()) and one more for each one-shot still
// sounding. A voice returns to the pool when its sound ends or its source stops; when every
// voice is busy a new sound takes the voice of the oldest one-shot, and when none is left
// (every voice plays a source's clip) the new sound is dropped with one warning in the log.
// The pool is made once: no OpenAL object is created per play in the steady state.
//
// Silent (no device, or AudioOutput::None): the same bookkeeping runs without OpenAL, and a
// sound counts as playing until update() has advanced it past its clip's length.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace sky {

class AudioSourceState;

class AudioSystem {
 public:
  explicit AudioSystem(Log& log, const AudioDeviceOptions& options = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Log& log() { return log_; }
  AudioDevice& device() { return device_; }
  Mixer& mixer() { return mixer_; }
  bool isSilent() const { return device_.isSilent(); }

  // Called once a frame by the frame loop with the real frame time in seconds (sound keeps
  // real time, whatever the game's time scale): advances silent playback, returns voices
  // whose sound has ended to the pool and advances the mixer's ducking.
  void update(double realDt);

  // Loopback output only: mixes out.size() mono frames (see AudioDevice::render).
  bool render(std::span<float> out) { return device_.render(out); }

  // Frees the OpenAL buffers of clips that nothing holds any more; the scene manager calls it
  // after a scene is unloaded.
  void releaseUnusedClips();

  int voiceCount() const { return int(voices_.size()); }
  int voicesInUse() const;
  int clipsUploaded() const { return int(buffers_.size()); }
  // Sounds not played because every voice was busy with a source's clip.
  int droppedSounds() const { return dropped_; }

 private:
  friend class AudioSourceState;

  struct Voice {
    unsigned source = 0;                // OpenAL source name; 0 when silent
    AudioSourceState* owner = nullptr;  // null while free
    bool oneShot = false;
    float volumeScale = 1;
    uint64_t serial = 0;  // order of starting: the oldest one-shot is taken first
    ClipRef clip;         // what it plays; held so the clip outlives its sound
    double position = 0;  // silent playback only: seconds into the clip
    bool silentPlaying = false;
  };
  struct ClipBuffer {
    ClipRef clip;
    unsigned buffer = 0;  // 0 when the upload failed
  };

  // Source-side operations (AudioSourceState calls these).
  int acquireVoice(AudioSourceState* owner, bool oneShot);
  void startVoice(int v, const ClipRef& clip);
  void releaseVoice(int v);
  void releaseVoicesOf(const AudioSourceState* owner);
  void applyVoice(int v);
  void applyVoicesOf(const AudioSourceState* owner);
  bool voicePlaying(int v) const;
  void attach(AudioSourceState* source);
  void detach(AudioSourceState* source);
  void warnOnce(bool& flag, const std::string& text);

  unsigned bufferFor(const ClipRef& clip);
  bool al() { return device_.makeCurrent(); }

  Log& log_;
  AudioDevice device_;
  Mixer mixer_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
  std::vector<AudioSourceState*> sources_;  // so they can be detached if the system goes first
  std::vector<bool> soundingGroups_;        // reused by update() for ducking
  uint64_t serial_ = 0;
  int dropped_ = 0;
  bool warnedBusy_ = false, warnedValue_ = false;
};

}  // namespace sky
