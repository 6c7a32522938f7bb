/*
 * Decides once, at creation, whether the label carries the message. A store that changes later
 * does not update it, and shown_ is set even without a Text.
 */
#include "game/ui/settings_notice.h"

#include "engine/core/engine.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/graphics.h"

namespace sky {

void SettingsNotice::describe(Fields& f) {
  Component::describe(f);
  f.field("message", message);
}

void SettingsNotice::onCreate() {
  const SettingsStore* store = engine().find<SettingsStore>();
  // Without any store nothing is kept either.
  shown_ = !store || store->readOnly() || !store->persistent();
  if (auto* text = gameObject().getComponent<Text>()) text->text = shown_ ? message : "";
}

}  // namespace sky
