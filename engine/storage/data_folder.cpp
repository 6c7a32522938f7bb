/*
 * Works out the data folder by trying the sources in order and returning the first that gives a
 * non-empty path.
 */
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace sky {

namespace {
// Unset and empty variables both give an empty string, so callers need only one test.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string homeFolder() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  // getpwuid returns null when the user has no entry; the caller then falls back to a relative
  // folder.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}
}  // namespace

std::string dataFolder(std::string_view overrideFolder) {
  if (!overrideFolder.empty()) return std::string(overrideFolder);
  if (std::string dir = env("SKYSWAT_DATA_DIR"); !dir.empty()) return dir;
  // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and is ignored.
  if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return xdg + "/skyswat";
  if (std::string home = homeFolder(); !home.empty()) return home + "/.local/share/skyswat";
  return "skyswat-data";
}

std::string settingsPath(std::string_view folder) { return std::string(folder) + "/settings.db"; }

}  // namespace sky
