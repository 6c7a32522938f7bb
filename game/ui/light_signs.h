// LightSigns, a power sign on the head-up display: switches between its off and on
// pictures, and blinks (the opacity pulses between about 0.2 and 1 in steps of 0.03, one
// step per SetLightSign call; the turn at each end costs one call without a change).
// What calls SetLightSign, and how often, is the display's business (a repeating event).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace sky {

class LightSigns : public Component {
  SKY_COMPONENT(LightSigns)
 public:
  std::shared_ptr<Sprite> PowerON, PowerOFF;  // scene data

  void describe(Fields& f) override;
  void onCreate() override;

  void ActivateLightSigns();  // to the off picture (once)
  void DisableLightSigns();   // back to the on picture, fully opaque (once)
  void SetLightSign();        // one step of the blink

 private:
  void IncreaseColor();
  void DecreaseColor();

  Ref<Image> turnOffOnImage;
  Ref<CanvasGroup> canvasGroup;
  bool isSettingLightSign = false;
  bool isMaximunAlphaValue = false;
};

}  // namespace sky
