/*
 * The setters go through setLevel, which looks up the mixer at every call and does nothing without
 * an audio system. Values pass through unconverted, so the sliders must supply decibels.
 */
#include "game/ui/sounds_manager.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace sky {

Mixer* masterMixerOf(Engine& engine) {
  auto* audio = engine.find<AudioSystem>();
  return audio ? &audio->mixer() : nullptr;
}

namespace {

void setLevel(Engine& engine, const char* param, float dB) {
  if (Mixer* m = masterMixerOf(engine)) m->setFloat(param, dB);
}

}  // namespace

void SoundsManager::describe(Fields& f) {
  Component::describe(f);
  f.op("SetFXVolume", this, &SoundsManager::SetFXVolume);
  f.op("SetMusicVolume", this, &SoundsManager::SetMusicVolume);
  f.op("DisableMasterVolume", this, &SoundsManager::DisableMasterVolume);
  f.op("EnableMasterVolume", this, &SoundsManager::EnableMasterVolume);
}

void SoundsManager::SetFXVolume(float fxVolume) { setLevel(engine(), "FXVolume", fxVolume); }
void SoundsManager::SetMusicVolume(float musicVolume) {
  setLevel(engine(), "MusicVolume", musicVolume);
}
// Only the master level changes; effects and music keep theirs, so EnableMasterVolume brings back
// the same balance.
void SoundsManager::DisableMasterVolume() { setLevel(engine(), "MasterVolume", Mixer::kSilenceDb); }
void SoundsManager::EnableMasterVolume() { setLevel(engine(), "MasterVolume", 0); }

}  // namespace sky
