// Baked models: the game's baked files hold exactly what their recipes generate, and a
// model loads through its baked file (read, or generated and rewritten when missing, stale
// or damaged, with a log line) without ever coming out different.
#include "engine/render/model_bake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/core/content_file.h"
#include "engine/core/environment.h"
#include "engine/render/heightfield.h"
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

// A height field, a box with a mirrored copy and a child part.
constexpr const char* kRecipe = R"({"name": "hill", "parts": [
  {"name": "ground", "heightfield": {"seed": 3, "size": 40, "cells": 8, "landRadius": 15,
   "flats": [{"center": [0, 0, 0], "radius": 5, "height": 1}],
   "bands": [{"below": 2, "color": "#dccb8e"}, {"below": 100, "color": "#6da544"}]}},
  {"name": "post_left", "mirrorX": "post_right", "pivot": [3, 0, 1],
   "shapes": [{"type": "box", "size": [1, 2, 1], "color": "#808080"}]},
  {"name": "flag", "parent": "post_left", "pivot": [3, 2, 1], "spinAxis": [0, 1, 0],
   "shapes": [{"type": "box", "size": [0.1, 0.5, 0.8], "color": "#ff0000"}]}]})";

void expectSameModel(const ModelData& a, const ModelData& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.parts.size(), b.parts.size());
  for (size_t i = 0; i < a.parts.size(); ++i) {
    const ModelPart &p = a.parts[i], &q = b.parts[i];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.name, q.name);
    EXPECT_EQ(p.parent, q.parent);
    EXPECT_EQ(p.pivot, q.pivot);
    EXPECT_EQ(p.spinAxis, q.spinAxis);
    ASSERT_EQ(p.mesh.vertices.size(), q.mesh.vertices.size());
    EXPECT_EQ(std::memcmp(p.mesh.vertices.data(), q.mesh.vertices.data(),
                          p.mesh.vertices.size() * sizeof(Vertex)),
              0);
    EXPECT_EQ(p.mesh.indices, q.mesh.indices);
    ASSERT_EQ(bool(p.heightField), bool(q.heightField));
    if (!p.heightField) continue;
    EXPECT_EQ(p.heightField->heights(), q.heightField->heights());
    EXPECT_EQ(p.heightField->cells(), q.heightField->cells());
    EXPECT_EQ(p.heightField->size(), q.heightField->size());
    for (float x = -25; x <= 25; x += 3.7f)
      EXPECT_EQ(p.heightField->heightAt(x, x * 0.5f), q.heightField->heightAt(x, x * 0.5f));
  }
}

ModelData parsed(const std::string& path) {
  Log log;
  ModelData m;
  EXPECT_TRUE(loadModelRecipe(path, m, log));
  return m;
}

bool mentions(const Log& log, LogLevel level, const std::string& fragment) {
  for (const LogMessage& m : log.messages())
    if (m.level == level && m.text.find(fragment) != std::string::npos) return true;
  return false;
}

// If this fails after a change to how recipes turn into parts, raise kModelBakeVersion and
// play the game's scenes once (they bake their models anew), then commit
// content/models/*.model.
TEST(ModelBake, EveryBakedGameModelIsExactlyWhatItsRecipeGenerates) {
  int baked = 0;
  for (const auto& entry : fs::directory_iterator(contentFolder() + "/models")) {
    if (entry.path().extension() != ".model") continue;
    ++baked;
    fs::path recipe = entry.path();
    recipe.replace_extension(".json");
    SCOPED_TRACE(recipe.string());
    ASSERT_TRUE(fs::exists(recipe)) << entry.path() << " has no recipe";
    std::string text;
    ASSERT_EQ(readContentFile(recipe.string(), 4u << 20, text), "");
    ModelData fromFile;
    BakeStatus status;
    std::string detail;
    ASSERT_TRUE(
        loadBakedModel(entry.path().string(), modelInputHash(text), fromFile, status, detail))
        << "status " << int(status) << " " << detail;
    expectSameModel(fromFile, parsed(recipe.string()));
  }
  EXPECT_GT(baked, 0);
}

TEST(ModelBake, ALoadReadsWritesOrRebuildsTheBakedFile) {
  std::vector<SpoiledBakedFile> cases = spoiledBakedFiles("hill");
  cases.push_back({"another kind's file",
                   [](const std::string& p) { writeBytes(p, "SKYCLIP1" + readBytes(p).substr(8)); },
                   LogLevel::Error, "is damaged (not a baked file of this kind)"});
  for (const SpoiledBakedFile& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string recipe = dir.file("hill.json"), baked = dir.file("hill.model");
    writeBytes(recipe, kRecipe);
    {
      Log log;
      ModelData m;
      ASSERT_TRUE(loadModelRecipeBaked(recipe, m, log));
      ASSERT_TRUE(fs::is_regular_file(baked));
    }
    if (std::string(c.what) == "stale")  // the recipe changed since: another seed
      writeBytes(recipe, std::string(kRecipe).replace(std::string(kRecipe).find("\"seed\": 3"), 9,
                                                      "\"seed\": 4"));
    c.spoil(baked);
    const ModelData expected = parsed(recipe);
    Log log;
    ModelData first;
    ASSERT_TRUE(loadModelRecipeBaked(recipe, first, log));
    expectSameModel(first, expected);
    EXPECT_TRUE(mentions(log, c.level, c.says));
    if (std::string(c.what) == "a folder") continue;  // a folder is not replaced by a file
    Log again;  // rewritten: the next load reads it and says nothing
    ModelData second;
    ASSERT_TRUE(loadModelRecipeBaked(recipe, second, again));
    expectSameModel(second, expected);
    EXPECT_TRUE(again.messages().empty()) << again.messages().front().text;
  }
}

// A recipe that draws a complaint is parsed on every load, so the complaint keeps showing;
// a broken one gives no model, as without a baked file.
TEST(ModelBake, RecipesWithComplaintsAreNotBaked) {
  TempFolder dir;
  writeBytes(dir.file("odd.json"), R"({"parts": [{"name": "body", "colour": 1,
      "shapes": [{"type": "box", "size": [1, 1, 1]}]}]})");
  writeBytes(dir.file("broken.json"), R"({"parts": 3})");
  for (int load = 0; load < 2; ++load) {
    Log log;
    ModelData m;
    EXPECT_TRUE(loadModelRecipeBaked(dir.file("odd.json"), m, log));
    EXPECT_FALSE(log.messages().empty());
    EXPECT_FALSE(loadModelRecipeBaked(dir.file("broken.json"), m, log));
  }
  EXPECT_FALSE(fs::exists(dir.file("odd.model")));
  EXPECT_FALSE(fs::exists(dir.file("broken.model")));
}

}  // namespace
}  // namespace sky
