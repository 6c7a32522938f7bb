// Hooking the audio layer into an Engine.
//
//   AudioModule audio(engine, options);   // made by the app after the engine, kept as long
//
// provides the AudioSystem as the engine service engine.find<AudioSystem>(), registers the
// AudioSource component and the AudioClip asset loader, and updates the audio system at the
// end of every frame (Engine::stepFrame, stage 7) with the real frame time.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace sky {

// AudioSource, for scene files and template copies.
void registerAudioComponents(ComponentRegistry& registry);
// AudioClip assets by name: "door_bell" is rendered from <contentDir>/audio/door_bell.json.
// A name with "..", a leading "/" or characters outside [A-Za-z0-9_-/] is refused. The
// rendered samples are kept in <contentDir>/audio/door_bell.clip and read from there while
// the recipe is unchanged (see clip_bake.h); `log` hears about stale and damaged files.
void registerAudioAssets(Assets& assets, Log& log);

class AudioModule : public EngineSystem {
 public:
  AudioModule(Engine& engine, const AudioDeviceOptions& options);
  // Withdraws the service; sources still alive fall silent (see AudioSystem).
  ~AudioModule() override;

  AudioSystem& audio() { return audio_; }
  void endFrame() override;

 private:
  Engine& engine_;
  AudioSystem audio_;
};

}  // namespace sky
