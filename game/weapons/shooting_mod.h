// ShootingMod: the helicopter's shooting mode and its two on-screen buttons. On the
// level's object tagged "PlayerRespawn". Modes cycle machine gun -> homing missiles ->
// straight missiles -> machine gun on each press of the mode button (ChangeShotMod, bound
// in the scene). The machine gun and the launcher read `mod` every frame; the launcher
// reads and resets `cleanAutoMark`. PlayerRespawn calls Init for every new helicopter.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sky {

class AudioSource;
class Image;
class Text;
struct Sprite;

class ShootingMod : public Component {
  SKY_COMPONENT(ShootingMod)
 public:
  // Scene data: the fire-button pictures (per mode), the mode-button pictures, the tap.
  std::shared_ptr<Sprite> machine_gun;
  std::shared_ptr<Sprite> homing_missile_on;
  std::shared_ptr<Sprite> homing_missile_off;
  std::shared_ptr<Sprite> option_1;
  std::shared_ptr<Sprite> option_2;
  std::shared_ptr<Sprite> option_3;
  ClipRef tapClip;

  static constexpr int MACHINE_GUN = 0;
  static constexpr int HOMING_MISSILE_ON = 1;
  static constexpr int HOMING_MISSILE_OFF = 2;
  int mod = MACHINE_GUN;
  bool cleanAutoMark = false;  // set on entering the straight mode; the launcher clears it

  void describe(Fields& f) override;
  // Finds the two buttons, the tap's source and the message label by tag; hides the label.
  void onCreate() override;
  void onFirstRun() override { Init(); }
  void onFrame() override { HideShotModMessage(); }

  // Machine-gun mode with its pictures; no message, a pending mark clean is dropped.
  void Init();
  // The mode button's handler: next mode, tap, pictures, message.
  void ChangeShotMod();

 private:
  void DisplayMessage(const std::string& message);
  void HideShotModMessage();
  void SetPictures(const std::shared_ptr<Sprite>& modPicture,
                   const std::shared_ptr<Sprite>& shotPicture);

  Ref<Image> modButton;
  Ref<Image> shotButton;
  Ref<AudioSource> audioSource;
  bool isMessageHide = true;
  Ref<Text> text;
  float textTime = 0;        // seconds the message has been shown
  float textHideCouter = 2;  // seconds a message stays
  std::string missiles = "Missiles";
  std::string missilesHomingOff = "Missiles (Homing Off)";
  std::string machineGun = "Machine Gun";
};

}  // namespace sky
