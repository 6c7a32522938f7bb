/*
 * Checks how the data folder is chosen and where the settings file sits in it. Each table row sets
 * or clears three environment variables through scoped guards, calls dataFolder with the row's
 * flag and compares the path. The guards put the old values back, so one row does not disturb the
 * next.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace sky {
namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string because the setenv or unsetenv below may invalidate
    // the pointer that getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* what;
  std::string flag;
  std::optional<std::string> skyswatDir, xdgDataHome, home;
  std::string expected;
};

TEST(DataFolder, FollowsFlagThenEnvironmentThenXdgThenHome) {
  const FolderCase cases[] = {
      {"flag wins over everything", "/flag", "/env", "/xdg", "/home/u", "/flag"},
      {"SKYSWAT_DATA_DIR next", "", "/env", "/xdg", "/home/u", "/env"},
      {"empty SKYSWAT_DATA_DIR is unset", "", "", "/xdg", "/home/u", "/xdg/skyswat"},
      {"XDG_DATA_HOME next", "", std::nullopt, "/xdg", "/home/u", "/xdg/skyswat"},
      {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel/xdg", "/home/u",
       "/home/u/.local/share/skyswat"},
      {"home folder last", "", std::nullopt, std::nullopt, "/home/u",
       "/home/u/.local/share/skyswat"},
  };
  for (const FolderCase& c : cases) {
    // An empty optional clears the variable, so a value from the developer's own shell cannot leak
    // into a row.
    ScopedEnv dir("SKYSWAT_DATA_DIR", c.skyswatDir);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(dataFolder(c.flag), c.expected) << c.what;
  }
}

TEST(DataFolder, SettingsFileSitsInTheFolder) {
  EXPECT_EQ(settingsPath("/data/skyswat"), "/data/skyswat/settings.db");
}

}  // namespace
}  // namespace sky
