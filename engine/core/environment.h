// Settings from the environment. The game's variables are SKYSWAT_<NAME>; the older
// SKY_<NAME> spellings are still read, with a warning naming the new one.
//
//   SKYSWAT_CONTENT_DIR   the content folder (see contentFolder)
//   SKYSWAT_DATA_DIR      the data folder: settings, saved progress (engine/storage)
//   SKYSWAT_SERVICES, SKYSWAT_SERVICES_PLAYER, SKYSWAT_SERVICES_FAULTS   game services
#pragma once

#include <string>

namespace sky {

class Log;

// The value of SKYSWAT_<name>, else of the old SKY_<name> (warned to `log`, or to stderr
// without one), else empty.
std::string environmentSetting(const std::string& name, Log* log = nullptr);

// The content folder, resolved in one place for the apps, tools and tests: `explicitDir`,
// else $SKYSWAT_CONTENT_DIR, else an installed game's own (bin/../share/skyswat/content),
// else the project's content/ folder.
std::string contentFolder(const std::string& explicitDir = {}, Log* log = nullptr);

}  // namespace sky
