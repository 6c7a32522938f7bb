/*
 * Switches two canvas groups, the panel's own and the frame-rate label's, and changes the player's
 * lives and health. onCreate looks the partners up once and keeps handles; the operations then
 * test each handle before use, so a missing partner just leaves that part of the action without
 * effect.
 */
#include "game/ui/test_panel.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_health.h"
#include "game/ui/fps_counter.h"

namespace sky {

void Test::describe(Fields& f) {
  Component::describe(f);
  f.field("counterFPS", counterFPS);
  f.field("isFPSShown", isFPSShown);
  f.op("ShowTestPanel", this, &Test::ShowTestPanel);
  f.op("HideTestPanel", this, &Test::HideTestPanel);
  f.op("HideShowFPS", this, &Test::HideShowFPS);
  f.op("Add100Lives", this, &Test::Add100Lives);
  f.op("IlimitatedHealth", this, &Test::IlimitatedHealth);
}

void Test::onCreate() {
  if (auto* g = gameObject().getComponent<CanvasGroup>()) canvasGroup = g->selfRef<CanvasGroup>();
  if (GameObject* label = counterFPS.get()) {
    if (auto* c = label->getComponent<FPScounter>()) fpsCounterScript = c->selfRef<FPScounter>();
    if (auto* g = label->getComponent<CanvasGroup>()) FPSCanvasGroup = g->selfRef<CanvasGroup>();
  }
  // Logged as an error, but the panel carries on: HideShowFPS tests the two handles separately and
  // still drives whichever one exists.
  if (!fpsCounterScript || !FPSCanvasGroup)
    engine().log.error("Test on \"" + gameObject().name() +
                       "\": counterFPS needs an FPScounter and a CanvasGroup");
}

void Test::ShowTestPanel() {
  if (canvasGroup) canvasGroup->setShown(true);
}

void Test::HideTestPanel() {
  if (canvasGroup) canvasGroup->setShown(false);
}

// The flag is read for both the alpha and the counter, so the flip has to stay last.
void Test::HideShowFPS() {
  if (FPSCanvasGroup) FPSCanvasGroup->alpha = isFPSShown ? 0.0f : 1.0f;
  if (fpsCounterScript) fpsCounterScript->setEnabled(!isFPSShown);
  isFPSShown = !isFPSShown;
}

// The count is a static of the health class, so this needs no helicopter in the scene.
void Test::Add100Lives() { csHellicopterHealth::currentLives += 100; }

void Test::IlimitatedHealth() {
  GameObject* player = scene().findWithTag(Tags::PLAYER);
  auto* health = player ? player->getComponent<csHellicopterHealth>() : nullptr;
  if (!health) {
    engine().log.warning("Test: no helicopter (tagged \"Player\") to make unbreakable");
    return;
  }
  health->currentHealth = 1000000000.0f;
}

}  // namespace sky
