/*
 * Switches two crosshairs by setting the opacity of their display groups to 1 or 0. The four
 * public operations differ only in tag, handle and opacity; all go through SetCrossFireAlpha,
 * which searches the scene by tag each time and does not rely on the stored handle.
 */
#include "game/cameras/ui_manager.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"

namespace sky {

void UIManager::describe(Fields& f) {
  Component::describe(f);
  f.field("crossFireCanvasGroup", crossFireCanvasGroup);
  f.field("crossFireThirdPersonCanvasGroup", crossFireThirdPersonCanvasGroup);
  f.op("EnableCrossFire", this, &UIManager::EnableCrossFire);
  f.op("DisableCrossFire", this, &UIManager::DisableCrossFire);
  f.op("EnableDotCrossFire", this, &UIManager::EnableDotCrossFire);
  f.op("DisableDotCrossFire", this, &UIManager::DisableDotCrossFire);
}

void UIManager::EnableCrossFire() { SetCrossFireAlpha(CROSS_FIRE, crossFireCanvasGroup, 1); }
void UIManager::DisableCrossFire() { SetCrossFireAlpha(CROSS_FIRE, crossFireCanvasGroup, 0); }
void UIManager::EnableDotCrossFire() {
  SetCrossFireAlpha(Tags::THIRD_PERSON_CROSS_FIRE, crossFireThirdPersonCanvasGroup, 1);
}
void UIManager::DisableDotCrossFire() {
  SetCrossFireAlpha(Tags::THIRD_PERSON_CROSS_FIRE, crossFireThirdPersonCanvasGroup, 0);
}

void UIManager::SetCrossFireAlpha(const std::string& tag, Ref<CanvasGroup>& group, float alpha) {
  // Cleared first, so a failed lookup leaves an empty handle and not one to a group from an
  // earlier call.
  group.reset();
  GameObject* g = scene().findWithTag(tag);
  CanvasGroup* canvasGroup = g ? g->getComponent<CanvasGroup>() : nullptr;
  if (!canvasGroup) {
    engine().log.error("UIManager: no display group on an object tagged \"" + tag + "\"");
    return;
  }
  group = canvasGroup->selfRef<CanvasGroup>();
  // Only the opacity changes here; the object's active state is left alone.
  canvasGroup->alpha = alpha;
}

}  // namespace sky
