// Baked clips: the game's baked files hold exactly what their recipes render, and a clip
// loads through its baked file (read, or rendered and rewritten when missing, stale or
// damaged, with a log line) without ever sounding different.
#include "engine/audio/clip_bake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/content_file.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "tests/support/spoiled_baked_files.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::readBytes;
using sky::testing::SpoiledBakedFile;
using sky::testing::spoiledBakedFiles;
using sky::testing::TempFolder;
using sky::testing::writeBytes;
namespace fs = std::filesystem;

constexpr const char* kRecipe =
    R"({"duration": 0.2, "layers": [{"wave": "noise", "frequency": 900, "lowpass": 2000},
        {"wave": "sine", "frequency": 440, "frequencyTo": 220}]})";

bool mentions(const Log& log, LogLevel level, const std::string& fragment) {
  for (const LogMessage& m : log.messages())
    if (m.level == level && m.text.find(fragment) != std::string::npos) return true;
  return false;
}

// If this fails after a change to clip synthesis, raise kClipSynthesisVersion and play the
// game's scenes once (they bake their clips anew), then commit content/audio/*.clip.
TEST(ClipBake, EveryBakedGameClipSoundsExactlyAsItsRecipe) {
  const std::string dir = contentFolder() + "/audio";
  int baked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".clip") continue;
    ++baked;
    fs::path recipe = entry.path();
    recipe.replace_extension(".json");
    EXPECT_TRUE(fs::exists(recipe)) << entry.path() << " has no recipe";
    if (!fs::exists(recipe)) continue;
    const std::string recipePath = recipe.string();
    SCOPED_TRACE(recipePath);
    ClipLoadResult rendered = loadClipRecipeFile(recipePath);
    ASSERT_TRUE(rendered.clip) << rendered.error;
    std::string text;
    ASSERT_EQ(readContentFile(recipePath, 1u << 20, text), "");
    BakeStatus status;
    std::string detail;
    ClipRef clip = loadBakedClip(entry.path().string(), clipInputHash(text), rendered.clip->name(),
                                 status, detail);
    ASSERT_TRUE(clip) << "status " << int(status) << " " << detail;
    EXPECT_EQ(clip->name(), rendered.clip->name());
    EXPECT_EQ(clip->sampleRate(), rendered.clip->sampleRate());
    EXPECT_EQ(clip->samples(), rendered.clip->samples());
  }
  EXPECT_GT(baked, 0);
}

TEST(ClipBake, ALoadReadsWritesOrRebuildsTheBakedFile) {
  for (const SpoiledBakedFile& c : spoiledBakedFiles("beep")) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string recipe = dir.file("beep.json"), baked = dir.file("beep.clip");
    writeBytes(recipe, kRecipe);
    const ClipLoadResult expected = loadClipRecipeFile(recipe);
    ASSERT_TRUE(expected.clip) << expected.error;
    {
      Log log;
      ASSERT_TRUE(loadClipRecipeFileBaked(recipe, log).clip);
      ASSERT_TRUE(fs::is_regular_file(baked));
    }
    if (std::string(c.what) == "stale")  // the recipe changed since: another volume
      writeBytes(recipe, std::string(kRecipe).replace(1, 0, R"("volume": 0.5, )"));
    c.spoil(baked);
    const ClipLoadResult now = loadClipRecipeFile(recipe);
    Log log;
    ClipLoadResult first = loadClipRecipeFileBaked(recipe, log);
    ASSERT_TRUE(first.clip) << first.error;
    EXPECT_EQ(first.clip->samples(), now.clip->samples());
    EXPECT_EQ(first.clip->name(), "beep");
    EXPECT_TRUE(mentions(log, c.level, c.says));
    if (std::string(c.what) == "a folder") continue;  // a folder is not replaced by a file
    // Rewritten: the next load reads it and says nothing.
    Log again;
    ClipLoadResult second = loadClipRecipeFileBaked(recipe, again);
    ASSERT_TRUE(second.clip);
    EXPECT_EQ(second.clip->samples(), now.clip->samples());
    EXPECT_TRUE(again.messages().empty()) << again.messages().front().text;
  }
}

TEST(ClipBake, ABadRecipeIsRefusedAndNothingIsBaked) {
  TempFolder dir;
  writeBytes(dir.file("bad.json"), R"({"duration": 0.1, "layers": []})");
  Log log;
  ClipLoadResult r = loadClipRecipeFileBaked(dir.file("bad.json"), log);
  EXPECT_FALSE(r.clip);
  EXPECT_NE(r.error.find("bad.json: layers"), std::string::npos) << r.error;
  EXPECT_FALSE(fs::exists(dir.file("bad.clip")));
}

TEST(ClipBake, AFolderThatCannotBeWrittenStillGivesTheClip) {
  TempFolder dir;
  const std::string recipe = dir.file("beep.json");
  writeBytes(recipe, kRecipe);
  fs::create_directory(dir.file("beep.clip"));
  fs::create_directory(dir.file("beep.clip/inside"));  // a folder that is not empty stays
  Log log;
  ClipLoadResult r = loadClipRecipeFileBaked(recipe, log);
  ASSERT_TRUE(r.clip) << r.error;
  EXPECT_EQ(r.clip->samples(), loadClipRecipeFile(recipe).clip->samples());
  EXPECT_TRUE(mentions(log, LogLevel::Warning, "the clip is not kept"));
}

}  // namespace
}  // namespace sky
