// The state and playback of one audio source: the AudioSource component wraps it.
//   clip       the current clip, played by play(); setting it does not interrupt what plays
//   volume     [0, 1]; one-shots play at volume x their volume scale
//   pitch      playback speed (1 = as recorded, 2 = an octave up and twice as fast); applies
//              to the clip and to one-shots still sounding; OpenAL has no reverse, so values
//              at or below zero play at the slowest rate it has
//   mute       silences the source; playback goes on unheard
//   loop       the clip repeats until stop()
//   output     the mixer group the source plays into ("Master", "FX", "Music")
// Main thread only. A source must not outlive its AudioSystem's use: if the system goes
// first the source is detached and silent.
#pragma once

#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace sky {

class AudioSystem;

class AudioSourceState {
 public:
  // A null system gives an inert source that keeps its settings and plays nothing.
  explicit AudioSourceState(AudioSystem* system);
  ~AudioSourceState();
  AudioSourceState(const AudioSourceState&) = delete;
  AudioSourceState& operator=(const AudioSourceState&) = delete;

  // Moves the source to another system (or none): what it played stops; its settings stay,
  // but the output group goes back to "Master". The AudioSource component attaches its
  // state once its engine is known.
  void setSystem(AudioSystem* system);

  void setClip(ClipRef clip) { clip_ = std::move(clip); }
  const ClipRef& clip() const { return clip_; }
  void setVolume(float volume);  // clamped to [0, 1]; not-a-number is ignored
  float volume() const { return volume_; }
  void setPitch(float pitch);  // kept as given; not-a-number is ignored
  float pitch() const { return pitch_; }
  void setMute(bool mute);
  bool mute() const { return mute_; }
  void setLoop(bool loop);
  bool loop() const { return loop_; }
  // False, and the group unchanged, when the mixer has no such group or there is no system.
  bool setOutputGroup(std::string_view group);
  std::string_view outputGroup() const;
  int outputGroupIndex() const { return group_; }

  // Starts the current clip from its beginning; restarts it when it is already playing.
  // One-shots still sounding go on. Without a clip nothing happens.
  void play();
  // Plays `clip` once over whatever the source plays, at volume x volumeScale. Later plays
  // and one-shots do not cut it off; stop() does.
  void playOneShot(const ClipRef& clip, float volumeScale = 1);
  // Stops the clip and every one-shot of this source.
  void stop();
  // True while the clip started by play() sounds (one-shots do not count).
  bool isPlaying() const;

  AudioSystem* system() const { return system_; }

 private:
  friend class AudioSystem;
  AudioSystem* system_;
  ClipRef clip_;
  float volume_ = 1, pitch_ = 1;
  bool mute_ = false, loop_ = false;
  int group_ = Mixer::kMaster;
  int mainVoice_ = -1;  // voice playing the clip, -1 when none
};

}  // namespace sky
