/*
 * Holds the mode the weapons fire in and shows it on the HUD. A press of the mode button runs
 * ChangeShotMod, which advances mod, picks that mode's row, swaps both button pictures and starts
 * a message; the per-frame HideShotModMessage then ages the message and hides it. The lookups in
 * onCreate may come back empty, so each use of a partner tests it first.
 */
#include "game/weapons/shooting_mod.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/foundation/identifiers.h"
#include "game/weapons/scene_lookup.h"

namespace sky {

void ShootingMod::describe(Fields& f) {
  Component::describe(f);
  f.field("machine_gun", machine_gun);
  f.field("homing_missile_on", homing_missile_on);
  f.field("homing_missile_off", homing_missile_off);
  f.field("option_1", option_1);
  f.field("option_2", option_2);
  f.field("option_3", option_3);
  f.field("modButton", modButton);
  f.field("shotButton", shotButton);
  f.field("audioSource", audioSource);
  f.field("tapClip", tapClip);
  f.field("mod", mod);
  f.field("isMessageHide", isMessageHide);
  f.field("cleanAutoMark", cleanAutoMark);
  f.field("text", text);
  f.field("textTime", textTime);
  f.field("textHideCouter", textHideCouter);
  f.field("missiles", missiles);
  f.field("missilesHomingOff", missilesHomingOff);
  f.field("machineGun", machineGun);
  f.op("Init", this, &ShootingMod::Init);
  f.op("ChangeShotMod", this, &ShootingMod::ChangeShotMod);
}

void ShootingMod::onCreate() {
  const char* who = "ShootingMod";
  modButton = componentOnTagged<Image>(*this, Tags::MISSILE_MOD_BUTTON, who);
  shotButton = componentOnTagged<Image>(*this, Tags::SHOT_BUTTON, who);
  audioSource = componentOnTagged<AudioSource>(*this, Tags::HUD_CANVAS, who);
  text = componentOnTagged<Text>(*this, Tags::SHOT_MOD_MESSAGE, who);
  if (Text* label = text.get()) label->setEnabled(false);
}

void ShootingMod::Init() {
  mod = MACHINE_GUN;
  SetPictures(option_1, machine_gun);
  cleanAutoMark = false;
}

void ShootingMod::ChangeShotMod() {
  // A value outside the three modes (bad scene data) starts the cycle again.
  mod = (mod + 1 > HOMING_MISSILE_OFF || mod + 1 < MACHINE_GUN) ? MACHINE_GUN : mod + 1;
  if (AudioSource* source = audioSource.get()) {
    source->setClip(tapClip);
    source->play();
  }
  // One row per mode: message, mode-button picture, fire-button picture.
  struct Row {
    const std::string* message;
    const std::shared_ptr<Sprite>* modPicture;
    const std::shared_ptr<Sprite>* shotPicture;
  };
  // The order must follow the mode constants 0, 1 and 2, since mod is the index; the wrap above
  // keeps it in that range.
  const Row rows[] = {{&machineGun, &option_1, &machine_gun},
                      {&missiles, &option_2, &homing_missile_on},
                      {&missilesHomingOff, &option_3, &homing_missile_off}};
  // The button leaves the homing mode only for this one, so this is where a mark could be left
  // over.
  if (mod == HOMING_MISSILE_OFF) cleanAutoMark = true;
  const Row& row = rows[mod];
  DisplayMessage(*row.message);
  SetPictures(*row.modPicture, *row.shotPicture);
}

void ShootingMod::SetPictures(const std::shared_ptr<Sprite>& modPicture,
                              const std::shared_ptr<Sprite>& shotPicture) {
  if (Image* image = modButton.get()) image->sprite = modPicture;
  if (Image* image = shotButton.get()) image->sprite = shotPicture;
}

void ShootingMod::DisplayMessage(const std::string& message) {
  if (Text* label = text.get()) {
    label->text = message;
    label->setEnabled(true);
  }
  // Clearing the time gives a second press's message its full stay instead of the rest of the
  // earlier one.
  isMessageHide = false;
  textTime = 0;
}

void ShootingMod::HideShotModMessage() {
  if (isMessageHide) return;
  // Tested before adding, so the message goes in the frame after the time passes the limit: at 0.5
  // s a frame textTime is 2.5 after the fifth frame, and the sixth hides the label.
  if (textTime <= textHideCouter) {
    textTime += engine().time.deltaTime;
    return;
  }
  if (Text* label = text.get()) label->setEnabled(false);
  isMessageHide = true;
}

}  // namespace sky
