// TumbleRecovery: the level's way out of a helicopter that has tipped over. In the
// keyboard layouts pitch and roll never level by themselves, and a hard manoeuvre can
// leave the body on its side or nose up with the view full of sky. When the body has been
// tilted more than `maxTilt` degrees from upright for `recoverAfter` seconds of game time
// with no pitch input, or when `levelKey` is pressed, this starts the helicopter's own
// levelling (csHellicopter::Stabilize, the Level button's operation). Nothing else of the
// flight changes. On any object of the level; the helicopter is looked up again after a
// respawn.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class csHellicopter;

class TumbleRecovery : public Component {
  SKY_COMPONENT(TumbleRecovery)
 public:
  float maxTilt = 75;      // degrees between the body's up axis and the world's
  float recoverAfter = 3;  // seconds
  std::string levelKey = "R";

  void describe(Fields& f) override;
  void onFrame() override;
  // Operation "Recover": level the helicopter now (the pause panel's reset).
  void Recover();

  float tiltedSeconds() const { return tilted; }

 private:
  csHellicopter* helicopter();
  Ref<csHellicopter> heli;
  float tilted = 0;
};

}  // namespace sky
