// Where the game keeps its files on this machine: the settings store, the embedded
// game-services store and the Snapshots/ folder all live in one data folder.
#pragma once

#include <string>
#include <string_view>

namespace sky {

// The data folder, first of:
//   1. `overrideFolder` when not empty (the app passes its --data-dir flag here);
//   2. $SKYSWAT_DATA_DIR when set and not empty (tests and by-hand runs);
//   3. $XDG_DATA_HOME/skyswat when XDG_DATA_HOME is an absolute path;
//   4. $HOME/.local/share/skyswat (the home folder from the password database when HOME is
//      unset);
//   5. "skyswat-data" in the working directory when no home folder is known.
// Only computes the path; the stores create the folder when they open their files.
std::string dataFolder(std::string_view overrideFolder = {});

// The data folder the running app resolved, offered to components as a service
// (engine.find<DataFolder>()), so what they write lands beside the settings store.
struct DataFolder {
  std::string path;
};

// The settings store's file inside `folder`: folder + "/settings.db".
std::string settingsPath(std::string_view folder);

}  // namespace sky
