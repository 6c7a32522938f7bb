#include "engine/audio/audio_module.h"

#include <cctype>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_recipe.h"

namespace sky {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

void registerAudioAssets(Assets& assets) {
  assets.addLoader<AudioClip>([&assets](const std::string& name, std::string& error) {
    if (!isSafeAssetName(name)) {
      error = "audio clip name \"" + name + "\" is not a plain name like \"door_bell\"";
      return std::shared_ptr<AudioClip>();
    }
    ClipLoadResult r = loadClipRecipeFile(assets.contentDir + "/audio/" + name + ".json");
    error = r.error;
    return std::const_pointer_cast<AudioClip>(r.clip);
  });
}

AudioModule::AudioModule(Engine& engine, const AudioDeviceOptions& options)
    : engine_(engine), audio_(engine.log, options) {
  engine_.provide<AudioSystem>(&audio_);
  engine_.addSystem(this);
  registerAudioComponents(engine_.registry);
  registerAudioAssets(engine_.assets);
}

AudioModule::~AudioModule() { engine_.provide<AudioSystem>(nullptr); }

void AudioModule::endFrame() { audio_.update(engine_.time.unscaledDeltaTime); }

}  // namespace sky
