/*
 * Checks how JSON model recipes become ModelData, from text with parseModelRecipe and from disk
 * with loadModelRecipe. Both return whether a usable model came out and report problems to the
 * log, so a recipe can succeed and still draw a complaint. The tests therefore look at the result
 * and the log separately. The path passed to the parser names the model and appears in its
 * messages.
 */
#include "engine/render/model_recipe.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"
#include "tests/support/hostile_files.h"

namespace sky {
namespace {

TEST(ModelRecipe, PartsKeepPivotsParentsAndMirrors) {
  Log log;
  ModelData model;
  ASSERT_TRUE(parseModelRecipe(R"({
    "parts": [
      { "name": "body", "shapes": [ { "type": "box", "size": [2, 1, 4], "color": "#ff0000" } ] },
      { "name": "rotor", "parent": "body", "pivot": [0, 2, 0], "spinAxis": [0, 1, 0],
        "shapes": [ { "type": "box", "size": [5, 0.1, 0.2] } ] },
      { "name": "leg_right", "mirrorX": "leg_left", "pivot": [1, 0, 0.5],
        "shapes": [ { "type": "cylinder", "from": [0, 0, 0], "to": [1, -1, 0], "thickness": 0.1 } ] }
    ] })",
                               "models/toy.json", model, log));
  EXPECT_EQ(model.name, "toy");  // from the file name
  // Three entries give four parts, because mirrorX adds leg_left as a part of its own.
  ASSERT_EQ(model.parts.size(), 4u);
  const ModelPart* rotor = model.part("rotor");
  // Stops the test before the pointer is used, since part() gives null for an unknown name.
  ASSERT_NE(rotor, nullptr);
  EXPECT_EQ(rotor->parent, "body");
  EXPECT_EQ(rotor->pivot, glm::vec3(0, 2, 0));
  EXPECT_EQ(rotor->spinAxis, glm::vec3(0, 1, 0));
  EXPECT_NEAR(rotor->mesh.bounds().size().x, 5.0f, 1e-4f);  // the mesh sits around its pivot
  EXPECT_EQ(model.part("body")->mesh.vertices[0].color, Color8(255, 0, 0, 255));

  const ModelPart* right = model.part("leg_right");
  const ModelPart* left = model.part("leg_left");
  ASSERT_NE(left, nullptr);
  // The mirror negates the pivot's x as well as the mesh, so (1, 0, 0.5) becomes (-1, 0, 0.5).
  EXPECT_EQ(left->pivot, glm::vec3(-1, 0, 0.5));
  EXPECT_GT(right->mesh.bounds().max.x, 0.9f);  // the limb reaches from its pivot to (1, -1, 0)
  EXPECT_LT(left->mesh.bounds().min.x, -0.9f);
  // The limb slopes, so its tilted end dips slightly below y = -1. The tolerance equals the limb's
  // thickness.
  EXPECT_NEAR(right->mesh.bounds().min.y, -1.0f, 0.1f);
  // Merged: every part at its pivot.
  EXPECT_NEAR(model.merged().bounds().max.y, 2.05f, 1e-4f);
  // A correct recipe must stay silent, or real complaints would be lost among false ones.
  EXPECT_TRUE(log.messages().empty());
}

TEST(ModelRecipe, BadInputIsReportedWithItsPlaceAndSkipped) {
  struct Case {
    const char* what;
    const char* json;
    // This is the expected return value. It can be true next to a complaint, because a bad piece
    // is dropped and the rest kept.
    bool usable;          // some part survives
    const char* message;  // fragment of the logged message
  };
  // Damage stays as local as it can. An unknown "torus" is skipped while the box beside it keeps
  // part "a" alive, so the model is usable; a bad colour on a part's only shape leaves no part at
  // all, so it isn't. A misspelt field or a missing parent costs nothing but a message. Parts and
  // shapes are counted from 0 in the messages.
  const Case cases[] = {
      {"not JSON", "{ parts: ", false, "m.json: not valid JSON"},
      {"no parts", R"({ "name": "x" })", false, "\"parts\" array"},
      {"unknown shape", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "torus" }, { "type": "box" } ] } ] })",
       true, "m.json: part \"a\": shape 0: unknown shape type \"torus\""},
      {"bad colour", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "box", "color": "#12345" } ] } ] })",
       false, "colour \"#12345\""},
      {"size not three numbers", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "box", "size": [1, 2] } ] } ] })",
       false, "\"size\" must be an array of three"},
      {"part without a name", R"({ "parts": [ { "shapes": [ { "type": "box" } ] } ] })", false,
       "part 0: a part needs a \"name\""},
      {"duplicate part", R"({ "parts": [ { "name": "a", "shapes": [ { "type": "box" } ] },
          { "name": "a", "shapes": [ { "type": "box" } ] } ] })",
       true, "appears twice"},
      {"typo in a field", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "box", "sise": [1, 1, 1] } ] } ] })",
       true, "unknown field \"sise\""},
      {"missing parent", R"({ "parts": [ { "name": "a", "parent": "b", "shapes": [
          { "type": "box" } ] } ] })",
       true, "parent \"b\" does not exist"},
      {"limb of no length", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "cylinder", "from": [1, 1, 1], "to": [1, 1, 1] } ] } ] })",
       false, "the same point"},
      {"wrong type", R"({ "parts": [ { "name": "a", "shapes": [
          { "type": "box", "segments": "many" } , { "type": "sphere", "rings": "x" } ] } ] })",
       true, "shape 1: \"rings\" must be a number"},
  };
  for (const Case& c : cases) {
    // A fresh log per case keeps an earlier case's message from satisfying this one.
    Log log;
    ModelData model;
    EXPECT_EQ(parseModelRecipe(c.json, "m.json", model, log), c.usable) << c.what;
    // A fragment is enough, so the rest of the wording may change, but the part, shape or field it
    // names must stay.
    EXPECT_TRUE(log.contains(c.message))
        << c.what << ": " << (log.messages().empty() ? "" : log.messages()[0].text);
  }
}

TEST(ModelRecipe, MissingFileFailsAndTheFallbackIsAMagentaBox) {
  Log log;
  ModelData model;
  EXPECT_FALSE(loadModelRecipe("/no/such/model.json", model, log));
  EXPECT_TRUE(log.contains("/no/such/model.json"));
  ModelData fallback = fallbackModel("ghost");
  // Code that falls back on this model can rely on a part called "body".
  ASSERT_NE(fallback.part("body"), nullptr);
  EXPECT_EQ(fallback.part("body")->mesh.vertices[0].color, Color8(255, 0, 255, 255));
}

TEST(ModelRecipe, HeightFieldPartKeepsItsField) {
  Log log;
  ModelData model;
  // The flat spot covers the origin, so the height there is known exactly whatever the seed
  // produces. Its level comes from "height", 2 here.
  ASSERT_TRUE(parseModelRecipe(R"({ "parts": [ { "name": "ground", "heightfield": {
      "seed": 3, "size": 100, "cells": 10, "landRadius": 40,
      "flats": [ { "center": [0, 0, 0], "radius": 20, "height": 2 } ] } } ] })",
                               "g.json", model, log));
  const ModelPart* ground = model.part("ground");
  ASSERT_NE(ground, nullptr);
  // The field is kept beside the mesh so that heights can still be queried after loading. Parts
  // made of shapes have none, so the pointer needs checking before use.
  ASSERT_NE(ground->heightField, nullptr);
  EXPECT_NEAR(ground->heightField->heightAt(0, 0), 2.0f, 1e-3f);
  // 10 by 10 cells with two triangles each.
  EXPECT_EQ(ground->mesh.triangleCount(), 200u);
}

TEST(ModelRecipe, HostileFilesAreRefusedWithTheFileNamedNeverReadWhole) {
  for (const auto& h : test::hostileFiles()) {
    // A new folder for each case, so that what one case leaves at bad.json can't affect the next.
    sky::testing::TempFolder dir;
    h.make(dir.file("bad.json"));
    Log log;
    ModelData model;
    EXPECT_FALSE(loadModelRecipe(dir.file("bad.json"), model, log)) << h.what;
    // Must stop here when nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(log.messages().empty()) << h.what;
    // The last message is the one checked, so the refusal has to be the final thing the loader
    // logs.
    const std::string& said = log.messages().back().text;
    EXPECT_NE(said.find("bad.json"), std::string::npos) << h.what << ": " << said;
    // The file name alone isn't enough: the message must also give the reason expected for this
    // kind of file.
    EXPECT_NE(said.find(h.mentions), std::string::npos) << h.what << ": " << said;
  }
}

}  // namespace
}  // namespace sky
