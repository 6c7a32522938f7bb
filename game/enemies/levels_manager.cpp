/*
 * Finds the level label by tag at creation and hides it; each request then writes the level number
 * into it, shows it and starts a routine that hides it again. The number is not changed here, so
 * currentLevel must be set before the message is asked for.
 */
#include "game/enemies/levels_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/foundation/identifiers.h"

namespace sky {

void LevelsManager::describe(Fields& f) {
  Component::describe(f);
  f.field("text", text);
  f.field("currentLevel", currentLevel);
  f.op("DisplayNewLevelMesage", this, &LevelsManager::DisplayNewLevelMesage);
}

void LevelsManager::onCreate() {
  GameObject* label = scene().findWithTag(Tags::LEVEL_MESSAGE);
  Text* t = label ? label->getComponent<Text>() : nullptr;
  if (!t) {
    engine().log.error("LevelsManager: no text on an object tagged \"" + Tags::LEVEL_MESSAGE +
                       "\"; the level message is not shown");
    return;
  }
  text = t->selfRef<Text>();
  t->setEnabled(false);
}

void LevelsManager::DisplayNewLevelMesage() {
  if (Text* t = text.get()) {
    t->text = "LEVEL  " + std::to_string(currentLevel);
    t->setEnabled(true);
  }
  startRoutine(HideLevelMesage());
}

Routine LevelsManager::HideLevelMesage() {
  co_await waitSeconds(kMessageTime);
  // The handle is resolved again after the wait, since the label may be gone by then.
  if (Text* t = text.get()) t->setEnabled(false);
}

}  // namespace sky
