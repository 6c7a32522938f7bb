// MainMenuSoundsManager: the main menu's sound. When created it turns the master level back
// on (a game quit from the pause panel leaves it silent), and starts the menu music on its
// music source; the menu's buttons play the click on the source of its own object.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace sky {

class MainMenuSoundsManager : public Component {
  SKY_COMPONENT(MainMenuSoundsManager)
 public:
  // Scene data.
  Ref<AudioSource> mainBackgroundMusicAudioSource;
  ClipRef clickButton;
  ClipRef backgroundMusic;

  void describe(Fields& f) override;
  void onCreate() override;

  // Sets the source's clip; a one-shot plays the clip once over what the source plays,
  // otherwise the source restarts with it. A missing source is a scene error (logged).
  void PlaySound(const ClipRef& audioClip, bool isOneShot);
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, bool isOneShot);
  void StopMusic();
  void PlayClickButtonSound();

 private:
  void PlaySoundOp(const ClipRef& audioClip, bool isOneShot) { PlaySound(audioClip, isOneShot); }
  Ref<AudioSource> mainAudioSource;
};

}  // namespace sky
