#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace sky::test {

struct LoaderWorld : TestWorld {
  SceneLoader loader{engine, "content"};
  LoaderWorld() { engine.layers.set(8, "Walkable Surface"); }
  std::unique_ptr<Scene> load(const std::string& text, std::string& error) {
    return loader.buildFromText(text, "broken.json", "broken", error);
  }
};

TEST(SceneLoader, BuildsObjectsFieldsAndForwardReferencesWithoutRunningThem) {
  LoaderWorld w;
  std::string err;
  auto scene = w.load(R"({"objects": [
      {"name": "A", "tag": "Player", "layer": "Walkable Surface", "position": [1, 2, 3],
       "components": [{"type": "Recorder", "value": 4, "target": {"ref": "B"}}],
       "children": [{"name": "Child", "active": false}]},
      {"name": "B"}]})",
                      err);
  ASSERT_TRUE(scene) << err;
  EXPECT_TRUE(journal().empty());  // nothing is created before the scene is activated
  GameObject* a = scene->objects()[0].get();
  auto* r = a->getComponent<Recorder>();
  EXPECT_EQ(r->value, 4);
  EXPECT_EQ(r->target->name(), "B");
  EXPECT_EQ(a->layer(), 8);
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  EXPECT_FALSE(a->transform().child(0)->gameObject().activeSelf());
  w.engine.switchScene(std::move(scene));
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:create", "A:enable"}));
}

struct BadCase {
  const char* text;
  const char* message;
};

TEST(SceneLoader, BadInputNamesTheFileTheObjectAndTheField) {
  const BadCase cases[] = {
      {R"J({"objects": [{"name": "Roach (3)", "components": [{"type": "Recorder", "sped": 1}]}]})J",
       "broken.json: object \"Roach (3)\": Recorder.sped: unknown field \"sped\""},
      {R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "value": "fast"}]}]})",
       "broken.json: object \"R\": Recorder.value: expected an integer"},
      {R"({"objects": [{"name": "R", "components": [{"type": "Nope"}]}]})",
       "broken.json: object \"R\": Nope: unknown component \"Nope\""},
      {R"({"objects": [{"name": "R", "tag": "NoSuchTag"}]})",
       "broken.json: object \"R\": tag: tag \"NoSuchTag\" is not defined"},
      {R"({"objects": [{"name": "R", "layer": "Lava"}]})",
       "broken.json: object \"R\": layer: layer \"Lava\" is not defined"},
      {R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "target": {"ref": "Ghost"}}]}]})",
       "broken.json: object \"R\": Recorder.target: dangling reference \"Ghost\""},
      {R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "target": {"template": "NoSuchTemplate"}}]}]})",
       "broken.json: object \"R\": Recorder.target: unknown template \"NoSuchTemplate\""},
      {R"({"objects": [{"name": "R", "position": [1, 2]}]})",
       "broken.json: object \"R\": position: expected an array of 3 numbers"},
      {R"({"objects": [{"name": "R", "colour": 3}]})",
       "broken.json: object \"R\": colour: unknown key \"colour\""},
      {R"({"objects": [{"components": []}]})", "broken.json: name: every object needs a \"name\""},
      {R"({"objects": [{"name": "R", "components": [}]})", "broken.json: malformed JSON"},
      {R"([1, 2])", "broken.json: objects: a scene file is {\"objects\": [...]}"},
  };
  for (const auto& c : cases) {
    LoaderWorld w;
    std::string err;
    auto scene = w.load(c.text, err);
    EXPECT_FALSE(scene) << c.text;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << "got: " << err;
    EXPECT_TRUE(journal().empty());  // nothing of a refused scene ever ran
  }
}

TEST(SceneLoader, DeepOrHugeInputIsRefusedBeforeParsing) {
  LoaderWorld w;
  std::string err;
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  EXPECT_FALSE(w.load(deep, err));
  EXPECT_NE(err.find("nested deeper than"), std::string::npos);
  const std::string huge = "{\"objects\": [], \"pad\": \"" + std::string(9u << 20, 'x') + "\"}";
  EXPECT_FALSE(w.load(huge, err));
  EXPECT_NE(err.find("larger than"), std::string::npos);
}

TEST(SceneLoader, SceneAndTemplateNamesCannotLeaveTheContentFolder) {
  LoaderWorld w;
  std::string err;
  EXPECT_FALSE(w.loader.build("../secrets", err));
  EXPECT_EQ(err, "bad scene name \"../secrets\"");
  EXPECT_FALSE(w.loader.loadTemplate(w.scene(), "../../etc/passwd", err));
  EXPECT_EQ(err, "bad template name \"../../etc/passwd\"");
}

}  // namespace sky::test
