// SoundsManager: writes the levels of the game's audio mixer (decibels, 0 full, -80 silent):
// effects and music from the settings sliders, and the master level off and on for the
// pause panel. Levels are not stored. The mixer is the engine's one (the audio system's).
#pragma once

#include "engine/core/component.h"

namespace sky {

class Mixer;

class SoundsManager : public Component {
  SKY_COMPONENT(SoundsManager)
 public:
  void describe(Fields& f) override;

  void SetFXVolume(float fxVolume);        // the effects slider; its value is the level
  void SetMusicVolume(float musicVolume);  // the music slider
  void DisableMasterVolume();              // "MasterVolume" <- -80
  void EnableMasterVolume();               // "MasterVolume" <- 0
};

// The engine's mixer, or nullptr in an engine without audio.
Mixer* masterMixerOf(Engine& engine);

}  // namespace sky
