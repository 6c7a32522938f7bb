/*
 * Funnels the explicit-source and main-source PlaySound overloads of both classes into one helper,
 * playOn, which sets up the source and starts it. Overloads differ only in which optional settings
 * they pass on. GlobalSoundsManager also keeps the source of its own object, taken at creation,
 * for calls that name none.
 */
#include "game/foundation/sound_players.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace sky {

namespace {

// The four steps every PlaySound overload shares; `pitch` is already drawn.
void playOn(Component& caller, AudioSource* source, const ClipRef& clip,
            std::optional<float> volume, std::optional<float> pitch, bool isOneShot) {
  // Checked before the clip, because every later step works on the source.
  if (!source) {
    caller.engine().log.error(std::string(caller.typeName()) + " on \"" +
                              caller.gameObject().name() + "\": PlaySound without an audio source");
    return;
  }
  // A missing clip is reported but does not end the call: the steps below still run and replace
  // the source's former clip.
  if (!clip)
    caller.engine().log.error(std::string(caller.typeName()) + " on \"" +
                              caller.gameObject().name() + "\": PlaySound without a clip");
  source->setClip(clip);
  // Absent differs from zero: an absent volume leaves the source's setting alone, while 0 is
  // written to it.
  if (volume) source->setVolume(*volume);
  if (pitch) source->setPitch(*pitch);
  if (isOneShot) {
    source->playOneShot(clip);
  } else {
    source->play();
  }
}

// Uses the engine's shared generator. The draw happens while playOn's arguments are evaluated, so
// even a call with a null source uses one up.
float drawPitch(Component& caller, float minPitch, float maxPitch) {
  return caller.engine().random.range(minPitch, maxPitch);
}

}  // namespace

void GlobalSoundsManager::describe(Fields& f) {
  Component::describe(f);
  f.field("missileWarning", missileWarning);
  f.field("destroyedClip", destroyedClip);
  f.field("metalImpact", metalImpact);
  f.field("clickButton1", clickButton1);
  f.field("clickButton2", clickButton2);
  // PlaySound has four overloads here, so its bare name does not pick one function; PlaySoundOp
  // does.
  f.op("PlaySound", this, &GlobalSoundsManager::PlaySoundOp);
  f.op("StopSound", this, &GlobalSoundsManager::StopSound);
  f.op("PlayClickButtonSound", this, &GlobalSoundsManager::PlayClickButtonSound);
  f.op("PlayClickButtonSound_2", this, &GlobalSoundsManager::PlayClickButtonSound_2);
}

void GlobalSoundsManager::onCreate() {
  AudioSource* own = gameObject().getComponent<AudioSource>();
  // Without a source the handle is emptied and nothing is logged yet; the first call that needs it
  // reports the lack.
  mainAudioSource = own ? own->selfRef<AudioSource>() : Ref<AudioSource>();
}

// Returns null when there is no source, and logs that once per component: the flag is never
// cleared, so repeated clicks do not fill the log.
AudioSource* GlobalSoundsManager::requireMainSource() {
  AudioSource* s = mainAudioSource.get();
  if (!s && !reportedNoSource_) {
    reportedNoSource_ = true;
    engine().log.error(std::string(typeName()) + " on \"" + gameObject().name() +
                       "\": no main audio source (it needs an AudioSource on its own object)");
  }
  return s;
}

void GlobalSoundsManager::PlaySound(const ClipRef& audioClip, bool isOneShot) {
  // A null source stops here, so playOn does not add a second message to the one already logged.
  if (AudioSource* s = requireMainSource()) playOn(*this, s, audioClip, {}, {}, isOneShot);
}

void GlobalSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                    bool isOneShot) {
  playOn(*this, audioSource, audioClip, {}, {}, isOneShot);
}

void GlobalSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                    float volume, bool isOneShot) {
  playOn(*this, audioSource, audioClip, volume, {}, isOneShot);
}

void GlobalSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                    float volume, float minPitch, float maxPitch, bool isOneShot) {
  // With a range of 0.9 to 1.1, each call sets one pitch between those values on the source.
  playOn(*this, audioSource, audioClip, volume, drawPitch(*this, minPitch, maxPitch), isOneShot);
}

void GlobalSoundsManager::StopSound() {
  if (AudioSource* s = requireMainSource()) s->stop();
}

// Not a one-shot, so a click takes over the main source and cuts off the clip that was playing on
// it.
void GlobalSoundsManager::PlayClickButtonSound() { PlaySound(clickButton1, false); }

void GlobalSoundsManager::PlayClickButtonSound_2() { PlaySound(clickButton2, false); }

// This class derives straight from Component and has no source of its own, so its overloads repeat
// the forwarding to playOn.
void HellicopterSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                         bool isOneShot) {
  playOn(*this, audioSource, audioClip, {}, {}, isOneShot);
}

void HellicopterSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                         float volume, bool isOneShot) {
  playOn(*this, audioSource, audioClip, volume, {}, isOneShot);
}

void HellicopterSoundsManager::PlaySound(AudioSource* audioSource, const ClipRef& audioClip,
                                         float volume, float minPitch, float maxPitch,
                                         bool isOneShot) {
  playOn(*this, audioSource, audioClip, volume, drawPitch(*this, minPitch, maxPitch), isOneShot);
}

// Each class is registered by itself; registering the one does not bring in the other.
void registerFoundationSoundPlayers(ComponentRegistry& registry) {
  registry.add<GlobalSoundsManager>();
  registry.add<HellicopterSoundsManager>();
}

}  // namespace sky
