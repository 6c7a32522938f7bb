// The shipped recipes in content/models: all parse cleanly and have the parts the game
// animates.
#include <gtest/gtest.h>

#include "engine/core/environment.h"
#include "engine/render/model_catalog.h"

namespace sky {
namespace {

TEST(ModelsContent, EveryRecipeParsesWithoutComplaint) {
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  std::vector<std::string> names = catalog.names();
  // Without a minimum, an empty or misplaced folder would pass, as the loop below would have
  // nothing to check.
  EXPECT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    // get() hands out a fallback with a mesh for a bad name, so the triangle count alone would not
    // reveal a broken recipe.
    EXPECT_TRUE(catalog.valid(name)) << name;
    EXPECT_GT(catalog.get(name).triangleCount(), 0u) << name;
  }
  // Info lines only say a model was (re)baked beside its recipe.
  for (const LogMessage& m : log.messages())
    if (m.level != LogLevel::Info) ADD_FAILURE() << m.text;
}

// Part names are the link between the recipes and the code that moves them, so renaming a part in
// a recipe has to be matched here.
TEST(ModelsContent, ModelsHaveThePartsTheGameMoves) {
  struct Case {
    const char* model;
    std::vector<const char*> parts;
  };
  const Case cases[] = {
      {"heli_light", {"body", "main_rotor", "tail_rotor"}},
      {"heli_military", {"body", "main_rotor", "tail_rotor"}},
      {"heli_police", {"body", "main_rotor", "tail_rotor"}},
      {"cockroach",
       {"body", "head", "leg_front_left", "leg_front_right", "leg_middle_left", "leg_middle_right",
        "leg_hind_left", "leg_hind_right", "antenna_left", "antenna_right", "wing_left",
        "wing_right"}},
      {"island", {"ground", "sea"}},
      {"missile", {"body"}},
      {"scorch_mark", {"body"}},
      {"crate", {"body"}},
      {"rock", {"body"}},
      {"building_house", {"body"}},
  };
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  for (const Case& c : cases) {
    const ModelData& model = catalog.get(c.model);
    // The equal count together with the name checks below also catches a part that was added
    // without being listed.
    EXPECT_EQ(model.parts.size(), c.parts.size()) << c.model;
    for (const char* part : c.parts) EXPECT_NE(model.part(part), nullptr) << c.model << "/" << part;
  }
}

// Averages the vertices without weighing them by area, so a finely divided region counts for more.
// An empty mesh divides by zero and gives NaN, which fails the comparisons made with it.
glm::vec3 centroid(const MeshData& mesh) {
  glm::vec3 sum(0);
  for (const Vertex& v : mesh.vertices) sum += v.position;
  return sum / static_cast<float>(mesh.vertices.size());
}

TEST(ModelsContent, RotorsSpinAboutTheirHubsAndHelicoptersDiffer) {
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  // Filled in the order of the loop: 0 is heli_light, 1 heli_military and 2 heli_police.
  std::vector<glm::vec3> sizes;
  for (const char* name : {"heli_light", "heli_military", "heli_police"}) {
    const ModelData& heli = catalog.get(name);
    const ModelPart* main = heli.part("main_rotor");
    const ModelPart* tail = heli.part("tail_rotor");
    // Both pointers are used below, so a missing rotor has to end the test here.
    ASSERT_TRUE(main && tail) << name;
    EXPECT_EQ(main->spinAxis, glm::vec3(0, 1, 0)) << name;
    // The tail rotor turns about the sideways axis, so its blades sweep the vertical plane along
    // the body.
    EXPECT_EQ(tail->spinAxis, glm::vec3(1, 0, 0)) << name;
    // Centred on the pivot, so spinning the part's object turns it in place.
    EXPECT_LT(glm::length(centroid(main->mesh)), 0.05f) << name;
    // Mesh positions are relative to the part's pivot, so a hub on the pivot gives an average near
    // zero when the blades balance. An off-centre mesh would swing round the pivot in a circle.
    EXPECT_LT(glm::length(centroid(tail->mesh)), 0.05f) << name;
    Bounds body = heli.part("body")->mesh.bounds();
    // The body's bounds are relative to the body's own pivot, so this comparison relies on that
    // pivot being at the model's origin.
    EXPECT_GT(main->pivot.y, body.center().y + 0.5f) << name;  // on top, over the cabin
    EXPECT_NEAR(main->pivot.x, 0.0f, 1e-4f) << name;
    EXPECT_LT(tail->pivot.z, -3.0f) << name;  // at the end of the tail, behind (-z)
    sizes.push_back(heli.part("body")->mesh.bounds().size());
  }
  EXPECT_GT(sizes[1].x, sizes[0].x + 1.0f);  // the gunship's stub wings
  EXPECT_NE(catalog.get("heli_light").part("body")->mesh.vertices[0].color,
            catalog.get("heli_police").part("body")->mesh.vertices[0].color);
}

TEST(ModelsContent, CockroachStandsOnTheGroundFacingForward) {
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  // merged() puts the parts at their pivots first, so the lowest point includes the feet. The
  // bounds of a single part would say nothing about standing height.
  Bounds b = catalog.get("cockroach").merged().bounds();
  EXPECT_NEAR(b.min.y, 0.0f, 0.06f);
  EXPECT_GT(b.max.z, 1.5f);  // antennae reach forward
  EXPECT_LT(b.min.z, -1.2f);
  const ModelPart* head = catalog.get("cockroach").part("head");
  // Forward is +z, so the head must be ahead of the middle.
  EXPECT_GT(head->pivot.z, 0.5f);
}

TEST(ModelsContent, IslandGroundIsLandInTheMiddleAndFlatAtTheStart) {
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  const ModelPart* ground = catalog.get("island").part("ground");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(ground->heightField, nullptr);
  // A fixed height at the origin means things placed there need no adjustment when the island's
  // seed changes.
  EXPECT_NEAR(ground->heightField->heightAt(0, 0), 2.0f, 1e-3f);
  // Height 0 is sea level, so a negative value far from the middle means sea floor.
  EXPECT_LT(ground->heightField->heightAt(199, 199), 0.0f);
}

TEST(ModelsContent, UnknownOrUnsafeNamesGiveTheFallback) {
  Log log;
  ModelCatalog catalog(contentFolder() + "/models", log);
  // A name with no recipe, one that would climb out of the models folder, and an empty one. None
  // may yield a null or empty model, so callers can go on with the fallback's "body".
  for (const char* name : {"no_such_model", "../CMakeLists", ""}) {
    EXPECT_FALSE(catalog.valid(name)) << name;
    EXPECT_NE(catalog.get(name).part("body"), nullptr) << name;
  }
  // The log has to mention the fallback's colour, so that someone who sees such a box in the game
  // can find the cause.
  EXPECT_TRUE(log.contains("magenta"));
}

}  // namespace
}  // namespace sky
