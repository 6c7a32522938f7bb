/*
 * Connects the audio system to an engine as a service, a per-frame system, a component type and a
 * clip loader.
 */
#include "engine/audio/audio_module.h"

#include <cctype>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_bake.h"

namespace sky {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

void registerAudioAssets(Assets& assets, Log& log) {
  // The loader keeps references, so `assets` and `log` must outlive its use.
  assets.addLoader<AudioClip>([&assets, &log](const std::string& name, std::string& error) {
    // The name becomes part of a file path, so it is checked first.
    if (!isSafeAssetName(name)) {
      error = "audio clip name \"" + name + "\" is not a plain name like \"door_bell\"";
      return std::shared_ptr<AudioClip>();
    }
    ClipLoadResult r = loadClipRecipeFileBaked(assets.contentDir + "/audio/" + name + ".json", log);
    error = r.error;
    return std::const_pointer_cast<AudioClip>(r.clip);
  });
}

AudioModule::AudioModule(Engine& engine, const AudioDeviceOptions& options)
    : engine_(engine), audio_(engine.log, options) {
  engine_.provide<AudioSystem>(&audio_);
  engine_.addSystem(this);
  registerAudioComponents(engine_.registry);
  registerAudioAssets(engine_.assets, engine_.log);
}

// Runs before the member audio_ is destroyed, so the engine stops offering the system while it
// still exists.
AudioModule::~AudioModule() { engine_.provide<AudioSystem>(nullptr); }

void AudioModule::endFrame() { audio_.update(engine_.time.unscaledDeltaTime); }

}  // namespace sky
