// The game's small sound players.
//
// GlobalSoundsManager is both a scene service and a base class:
//  - on the level's object tagged "GameManager", beside an AudioSource, it holds the clips
//    that several components share and plays them on that source (the helicopter's health,
//    the enemy bite, the cockroach projectile and the controls panel find it by tag);
//  - the weapons derive from it for the explicit-source PlaySound overloads; their own
//    onCreate replaces this one, so in a weapon mainAudioSource stays empty.
// HellicopterSoundsManager has the three explicit-source overloads only.
//
// Every PlaySound: (1) sets the source's clip to audioClip, also for a one-shot; (2) with
// `volume`, sets the source's volume; (3) with a pitch range, sets the source's pitch to a
// value drawn from the engine's random generator in [minPitch, maxPitch], both ends
// included; (4) one-shot: mixes audioClip once over what the source plays, at its volume;
// otherwise restarts the source's clip from its beginning. Volume and pitch stay on the
// source for later calls. Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace sky {

class ComponentRegistry;

class GlobalSoundsManager : public Component {
  SKY_COMPONENT(GlobalSoundsManager)
 public:
  // Scene data: the shared clips.
  ClipRef missileWarning;  // a cockroach flying at the helicopter comes near
  ClipRef destroyedClip;   // the helicopter's destruction
  ClipRef metalImpact;     // an enemy's bite on the hull
  ClipRef clickButton1;    // PlayClickButtonSound
  ClipRef clickButton2;    // PlayClickButtonSound_2 and the controls panel

  void describe(Fields& f) override;
  // Takes the AudioSource of its own object as mainAudioSource.
  void onCreate() override;

  // On mainAudioSource (the scene service only).
  void PlaySound(const ClipRef& audioClip, bool isOneShot);
  // On the given source; a null source is a scene error: logged, nothing plays.
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, bool isOneShot);
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, float volume, bool isOneShot);
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, float volume, float minPitch,
                 float maxPitch, bool isOneShot);
  // Stops mainAudioSource. Bound to user-interface controls, like the two clicks.
  void StopSound();
  void PlayClickButtonSound();    // PlaySound(clickButton1, false)
  void PlayClickButtonSound_2();  // PlaySound(clickButton2, false)

  AudioSource* mainSource() const { return mainAudioSource.get(); }

 private:
  // mainAudioSource is needed but empty (a weapon instance, or no AudioSource beside it).
  AudioSource* requireMainSource();
  void PlaySoundOp(const ClipRef& audioClip, bool isOneShot) { PlaySound(audioClip, isOneShot); }

  Ref<AudioSource> mainAudioSource;
  bool reportedNoSource_ = false;
};

class HellicopterSoundsManager : public Component {
  SKY_COMPONENT(HellicopterSoundsManager)
 public:
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, bool isOneShot);
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, float volume, bool isOneShot);
  void PlaySound(AudioSource* audioSource, const ClipRef& audioClip, float volume, float minPitch,
                 float maxPitch, bool isOneShot);
};

// Registers GlobalSoundsManager and HellicopterSoundsManager.
void registerFoundationSoundPlayers(ComponentRegistry& registry);

}  // namespace sky
