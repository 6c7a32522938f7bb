/*
 * Exposes Quit as a named operation that passes the request to the engine.
 */
#include "game/ui/main_menu_manager.h"

#include "engine/core/engine.h"

namespace sky {

void MainMenuManager::describe(Fields& f) {
  Component::describe(f);
  f.op("Quit", this, &MainMenuManager::Quit);
}

void MainMenuManager::Quit() { engine().quit(); }

}  // namespace sky
