/*
 * Two separate effects share one sign: a picture switch, where isSettingLightSign makes repeated
 * calls do nothing, and a blink, where isMaximunAlphaValue holds the direction of the next opacity
 * step.
 */
#include "game/ui/light_signs.h"

#include "engine/core/game_object.h"

namespace sky {

void LightSigns::describe(Fields& f) {
  Component::describe(f);
  f.field("PowerON", PowerON);
  f.field("PowerOFF", PowerOFF);
  f.field("isSettingLightSign", isSettingLightSign);
  f.field("isMaximunAlphaValue", isMaximunAlphaValue);
  f.op("ActivateLightSigns", this, &LightSigns::ActivateLightSigns);
  f.op("DisableLightSigns", this, &LightSigns::DisableLightSigns);
  f.op("SetLightSign", this, &LightSigns::SetLightSign);
}

void LightSigns::onCreate() {
  if (auto* i = gameObject().getComponent<Image>()) turnOffOnImage = i->selfRef<Image>();
  if (auto* g = gameObject().getComponent<CanvasGroup>()) canvasGroup = g->selfRef<CanvasGroup>();
}

void LightSigns::ActivateLightSigns() {
  if (isSettingLightSign) return;
  isSettingLightSign = true;
  if (turnOffOnImage) turnOffOnImage->sprite = PowerOFF;
}

void LightSigns::DisableLightSigns() {
  if (!isSettingLightSign) return;
  isSettingLightSign = false;
  if (turnOffOnImage) turnOffOnImage->sprite = PowerON;
  // The blink direction is kept. If it was still rising, the next SetLightSign finds alpha at 1
  // and only turns it downwards.
  if (canvasGroup) canvasGroup->alpha = 1;
}

void LightSigns::SetLightSign() {
  if (isMaximunAlphaValue)
    DecreaseColor();
  else
    IncreaseColor();
}

void LightSigns::IncreaseColor() {
  if (!canvasGroup) return;
  if (canvasGroup->alpha < 1.0f)
    canvasGroup->alpha += 0.03f;
  else
    isMaximunAlphaValue = true;
}

void LightSigns::DecreaseColor() {
  if (!canvasGroup) return;
  // Alpha is tested before the step, so it can end slightly below the limit: 0.21 drops to 0.18,
  // and the following call only reverses the direction.
  if (static_cast<double>(canvasGroup->alpha) > 0.2)
    canvasGroup->alpha -= 0.03f;
  else
    isMaximunAlphaValue = false;
}

}  // namespace sky
