/*
 * Plays menu sounds through two sources: the music on one assigned in the scene, the clicks on the
 * one beside this component. Both go through the three-argument PlaySound, which logs a missing
 * source and returns, so a badly set up scene stays silent but keeps running.
 */
#include "game/ui/main_menu_sounds_manager.h"

#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "game/ui/sounds_manager.h"

namespace sky {

void MainMenuSoundsManager::describe(Fields& f) {
  Component::describe(f);
  f.field("mainBackgroundMusicAudioSource", mainBackgroundMusicAudioSource);
  f.field("clickButton", clickButton);
  f.field("backgroundMusic", backgroundMusic);
  // PlaySound is overloaded; PlaySoundOp gives the binding a single function to name.
  f.op("PlaySound", this, &MainMenuSoundsManager::PlaySoundOp);
  f.op("StopMusic", this, &MainMenuSoundsManager::StopMusic);
  f.op("PlayClickButtonSound", this, &MainMenuSoundsManager::PlayClickButtonSound);
}

void MainMenuSoundsManager::onCreate() {
  // The level is in decibels, so 0 is full volume, not silence.
  if (Mixer* m = masterMixerOf(engine())) m->setFloat("MasterVolume", 0);
  if (auto* s = gameObject().getComponent<AudioSource>())
    mainAudioSource = s->selfRef<AudioSource>();
  PlaySound(mainBackgroundMusicAudioSource.get(), backgroundMusic, false);
}

void MainMenuSoundsManager::PlaySound(const ClipRef& audioClip, bool isOneShot) {
  PlaySound(mainAudioSource.get(), audioClip, isOneShot);
}

void MainMenuSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                      bool isOneShot) {
  if (!audioSource) {
    engine().log.error("MainMenuSoundsManager on \"" + gameObject().name() +
                       "\": no audio source to play on");
    return;
  }
  audioSource->setClip(audioClip);
  if (isOneShot)
    audioSource->playOneShot(audioClip);
  else
    audioSource->play();
}

void MainMenuSoundsManager::StopMusic() {
  if (AudioSource* s = mainBackgroundMusicAudioSource.get()) s->stop();
}

// Not a one-shot: a second quick click restarts the source and cuts the first one short.
void MainMenuSoundsManager::PlayClickButtonSound() { PlaySound(clickButton, false); }

}  // namespace sky
