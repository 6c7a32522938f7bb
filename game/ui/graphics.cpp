/*
 * Keeps the engine's active quality level, qualityIndex and the stored setting in step. Creation
 * and the player's choice both end in SetQuality, which keeps the level the engine reports back,
 * not the one requested. Showing or hiding the panel leaves the level alone.
 */
#include "game/ui/graphics.h"

#include "engine/core/engine.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/identifiers.h"

namespace sky {

void Graphics::describe(Fields& f) {
  Component::describe(f);
  f.field("qualityIndex", qualityIndex);
  f.op("SetQuality", this, &Graphics::SetQuality);
  f.op("ShowGraphicsPanel", this, &Graphics::ShowGraphicsPanel);
  f.op("HideGraphicsPanel", this, &Graphics::HideGraphicsPanel);
}

void Graphics::onCreate() {
  if (auto* g = gameObject().getComponent<CanvasGroup>()) canvasGroup = g->selfRef<CanvasGroup>();
  if (GameObject* list = scene().findWithTag(Tags::QUALITY_DROP_DOWN))
    if (auto* d = list->getComponent<Dropdown>()) dropdown = d->selfRef<Dropdown>();
  if (dropdown) dropdown->options = engine().quality.names();
  LoadState();
  // As a player's choice would, this calls SetQuality again through the list's binding.
  if (dropdown) dropdown->setValue(qualityIndex);
}

void Graphics::LoadState() {
  SettingsStore* store = engine().find<SettingsStore>();
  int i = store ? store->getInt(QUALITY_INDEX, -1) : -1;
  // -1 stands for nothing stored, or no store at all; SetQuality then writes 1, so the next start
  // reads 1 back.
  if (i == -1) i = 1;  // first start
  SetQuality(i);
}

int Graphics::apply(int index) {
  const int applied = engine().quality.setLevel(index);
  if (applied != index)
    engine().log.warning("Graphics: quality level " + std::to_string(index) +
                         " does not exist; using " + std::to_string(applied));
  return applied;
}

void Graphics::SetQuality(int index) {
  // Storing the applied level also corrects a saved one: with 3 levels, a stored 7 is applied and
  // stored again as 2.
  qualityIndex = apply(index);
  if (SettingsStore* store = engine().find<SettingsStore>())
    store->setInt(QUALITY_INDEX, qualityIndex);
}

void Graphics::ShowGraphicsPanel() {
  if (canvasGroup) canvasGroup->setShown(true);
}

void Graphics::HideGraphicsPanel() {
  if (canvasGroup) canvasGroup->setShown(false);
}

}  // namespace sky
