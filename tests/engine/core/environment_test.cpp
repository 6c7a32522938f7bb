// Environment settings: the SKYSWAT_ names, and the old SKY_ names still read with a warning.
#include "engine/core/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace sky {
namespace {

// Environment variables belong to the whole process, so both names are cleared after each test,
// even one that stopped at a failed assertion.
struct Env : ::testing::Test {
  void TearDown() override {
    unsetenv("SKYSWAT_ENV_TEST_DIR");
    unsetenv("SKY_ENV_TEST_DIR");
  }
};

TEST_F(Env, NewNameIsReadQuietlyAndWinsOverTheOld) {
  Log log;
  EXPECT_EQ(environmentSetting("ENV_TEST_DIR", &log), "");
  setenv("SKY_ENV_TEST_DIR", "/old", 1);
  setenv("SKYSWAT_ENV_TEST_DIR", "/new", 1);
  EXPECT_EQ(environmentSetting("ENV_TEST_DIR", &log), "/new");
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(Env, OldNameStillWorksWithAWarningNamingTheNewOne) {
  Log log;
  setenv("SKY_ENV_TEST_DIR", "/old", 1);
  EXPECT_EQ(environmentSetting("ENV_TEST_DIR", &log), "/old");
  EXPECT_TRUE(log.contains("SKY_ENV_TEST_DIR is an old name; set SKYSWAT_ENV_TEST_DIR"));
}

TEST_F(Env, AnExplicitContentFolderWins) {
  const char* was = std::getenv("SKYSWAT_CONTENT_DIR");
  // Copied because setenv may invalidate the pointer from getenv. The pointer itself is still
  // needed below as a flag: a variable that was unset must be unset again, not set to an empty
  // text.
  const std::string saved = was ? was : "";
  setenv("SKYSWAT_CONTENT_DIR", "/from/env", 1);
  EXPECT_EQ(contentFolder("/given"), "/given");
  EXPECT_EQ(contentFolder(), "/from/env");
  was ? setenv("SKYSWAT_CONTENT_DIR", saved.c_str(), 1) : unsetenv("SKYSWAT_CONTENT_DIR");
}

}  // namespace
}  // namespace sky
