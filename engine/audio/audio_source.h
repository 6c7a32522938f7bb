// The AudioSource component: an object's voice. Scene data sets its fields (see describe());
// game components call its operations. It plays through the engine's AudioSystem (the
// service engine().find<AudioSystem>()); with none, it keeps its settings and plays nothing.
//
// Fields (scene names): "clip" (an AudioClip asset name), "volume" [0, 1], "pitch",
// "mute", "loop", "playOnAwake", "output" (mixer group: "Master", "FX", "Music").
// Operations: "Play", "Stop", "PlayOneShot"(clip, volumeScale).
//
// Setters take effect at once. Fields written through the description after creation (the
// headless runner, template copies) take effect at the next operation or frame.
// playOnAwake: the clip starts whenever the component is enabled; disabling stops it.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source_state.h"
#include "engine/core/component.h"

namespace sky {

class AudioSource : public Component {
  SKY_COMPONENT(AudioSource)
 public:
  AudioSource() : state_(nullptr) {}

  void describe(Fields& f) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override { sync(); }

  const ClipRef& clip() const { return clip_; }
  void setClip(ClipRef clip);
  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
  const std::string& output() const { return output_; }
  // An unknown group is logged and the source plays into "Master".
  void setOutput(std::string group);

  // See AudioSourceState: play() starts the clip from its beginning (restarting it);
  // playOneShot() mixes `clip` once over what plays; stop() silences both.
  void play();
  void playOneShot(const ClipRef& clip, float volumeScale = 1);
  void stop();
  bool isPlaying();

  const AudioSourceState& state() const { return state_; }

 private:
  // Brings the state in line with the fields (and attaches it to the engine's audio).
  void sync();
  void PlayOp() { play(); }
  void StopOp() { stop(); }
  void PlayOneShotOp(const ClipRef& clip, float volumeScale) { playOneShot(clip, volumeScale); }

  ClipRef clip_;
  float volume_ = 1, pitch_ = 1;
  bool mute_ = false, loop_ = false, playOnAwake_ = true;
  std::string output_ = "Master";
  std::string appliedOutput_ = "Master";  // the group last given to the state
  bool attached_ = false;
  AudioSourceState state_;
};

}  // namespace sky
