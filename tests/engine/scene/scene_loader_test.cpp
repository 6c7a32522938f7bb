/*
 * Feeds scene, template and project JSON to the loader and checks either what was built or how the
 * error text reads. Scene text mostly goes in as strings through buildFromText, while templates,
 * named scenes and project settings are read from files in a temporary content folder. Recorder
 * components write to a shared journal, which shows whether creation ever ran. Building a scene or
 * loading a template reports failure by a false result and an error string; loadProject returns
 * the error itself, empty on success.
 */
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "tests/support/hostile_files.h"
#include "tests/support/recorder.h"
#include "tests/support/temp_folder.h"

namespace sky::test {

struct LoaderWorld : TestWorld {
  SceneLoader loader{engine, "content"};
  // The layer needs its name before a load, because scene text that uses an undefined layer name
  // is refused.
  LoaderWorld() { engine.layers.set(8, "Walkable Surface"); }
  // The text is passed in directly, so "broken.json" serves as the file label that error messages
  // start with.
  std::unique_ptr<Scene> load(const std::string& text, std::string& error) {
    return loader.buildFromText(text, "broken.json", "broken", error);
  }
};

// A's target names B, which is listed after it, so the reference cannot be filled in from objects
// already built when A is read.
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
  // Switching the scene in is what triggers creation. Only A carries a recorder, so the journal
  // holds its two events alone, create before enable.
  w.engine.switchScene(std::move(scene));
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:create", "A:enable"}));
}

// The message is the start of the expected error, not all of it, so a row may leave out detail
// that follows. The scene and project tables share this type.
struct BadCase {
  const char* text;
  const char* message;
};

// Broken syntax and numbers too large for a double, such as 1e309, are reported by JSON path, as
// in objects[0].position[0]. Text that parses but does not fit the scene is reported by object and
// field: 1e39 fits a double but not a float, so it gets this second form. An object without a
// usable name is reported by field alone.
TEST(SceneLoader, BadInputNamesTheFileTheObjectAndTheField) {
  // The first row needs the J delimiter because its text contains a closing bracket followed by a
  // quote, in "Roach (3)", which would end a plain raw string early.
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
      {R"({"objects": [{"name": "R", "components": [}]})",
       "broken.json: objects[0].components[0]: malformed JSON"},
      {R"([1, 2])", "broken.json: objects: a scene file is {\"objects\": [...]}"},
      {R"({"objects": [{"name": 7}]})", "broken.json: name: expected a string"},
      {R"({"objects": [{"name": ["R"]}]})", "broken.json: name: expected a string"},
      {R"({"objects": [{"name": "R", "id": 3}]})",
       "broken.json: object \"R\": id: expected a string"},
      {R"({"objects": [{"name": "R", "position": [1e309, 0, 0]}]})",
       "broken.json: objects[0].position[0]: number out of range"},
      {R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "value": -1e400}]}]})",
       "broken.json: objects[0].components[0].value: number out of range"},
      {R"({"objects": [{"name": "R", "scale": [1, 1e39, 1]}]})",
       "broken.json: object \"R\": scale: number out of range"},
      {R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "value": 18446744073709551615}]}]})",
       "broken.json: object \"R\": Recorder.value: integer out of range"},
      {"{\"objects\": [{\"name\": \"\xff\"}]}", "broken.json: objects[0].name: malformed JSON"},
  };
  for (const auto& c : cases) {
    // A world of its own for each row, so a failed load has no loader or engine state to pass on
    // to the next.
    LoaderWorld w;
    std::string err;
    auto scene = w.load(c.text, err);
    EXPECT_FALSE(scene) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << "got: " << err;
    EXPECT_TRUE(journal().empty());  // nothing of a refused scene ever ran
  }
}

TEST(SceneLoader, DeepOrHugeInputIsRefusedBeforeParsing) {
  LoaderWorld w;
  std::string err;
  // The brackets balance, so this is valid JSON and only its depth of 50000 gives a reason to
  // refuse it.
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  EXPECT_FALSE(w.load(deep, err));
  EXPECT_NE(err.find("nested deeper than"), std::string::npos);
  // The padding is 9 x 1048576 = 9437184 characters inside well-formed JSON, so the size limit is
  // what has to stop it.
  const std::string huge = "{\"objects\": [], \"pad\": \"" + std::string(9u << 20, 'x') + "\"}";
  EXPECT_FALSE(w.load(huge, err));
  EXPECT_NE(err.find("larger than"), std::string::npos);
}

// Both calls take a bare name and find the file under the content folder themselves. The whole
// message is compared, so a refusal of the name cannot be confused with a file that was merely not
// found.
TEST(SceneLoader, SceneAndTemplateNamesCannotLeaveTheContentFolder) {
  LoaderWorld w;
  std::string err;
  EXPECT_FALSE(w.loader.build("../secrets", err));
  EXPECT_EQ(err, "bad scene name \"../secrets\"");
  EXPECT_FALSE(w.loader.loadTemplate(w.scene(), "../../etc/passwd", err));
  EXPECT_EQ(err, "bad template name \"../../etc/passwd\"");
}

// Templates in a content folder of the test's own, as the game reads them.
struct TemplateWorld : TestWorld {
  sky::testing::TempFolder dir;
  // Must stay declared after dir: members are initialised in declaration order, and the loader
  // takes the folder's path.
  SceneLoader loader{engine, dir.path()};
  // Runs once the loader exists, and the tests add their files later still, so templates have to
  // be read at load time, not when the loader is constructed.
  TemplateWorld() { std::filesystem::create_directories(dir.file("templates")); }
  // The name given here is the one that a "template" key in the JSON refers to.
  void put(const std::string& name, const std::string& text) {
    writeText(dir.file("templates/" + name + ".json"), text);
  }
  std::unique_ptr<Scene> load(const std::string& text, std::string& error) {
    return loader.buildFromText(text, "level.json", "level", error);
  }
};

// The scene uses the first template of each row, so the reported chain starts there and ends at
// the name that repeats. A component field that refers to a template counts as a link just as a
// child does.
TEST(SceneLoader, TemplatesThatContainOrReferToThemselvesAreNamedAsACycle) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> templates;
    const char* cycle;
  };
  const Case cases[] = {
      {"a copy of itself",
       {{"Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})"}},
       "template cycle: Loop -> Loop"},
      {"through another template",
       {{"A", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"B", R"({"name": "B", "children": [{"template": "A"}]})"}},
       "template cycle: A -> B -> A"},
      {"through a field reference",
       {{"A", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"B",
         R"({"name": "B", "components": [{"type": "Recorder", "target": {"template": "A"}}]})"}},
       "template cycle: A -> B -> A"},
  };
  for (const auto& c : cases) {
    TemplateWorld w;
    for (auto& [name, text] : c.templates) w.put(name, text);
    std::string err;
    // Wraps the first template's name in a one-object scene; the first row gives {"objects":
    // [{"template": "Loop"}]}.
    EXPECT_FALSE(w.load(
        R"({"objects": [{"template": ")" + std::string(c.templates[0].first) + R"("}]})", err))
        << c.what;
    // The chain may stand anywhere in the message, but the message has to open with the scene file
    // being loaded, even though the cycle lies in the templates.
    EXPECT_NE(err.find(c.cycle), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(err.rfind("level.json:", 0), 0u) << err;
  }
}

// Bullet is reached as a field target, as a renamed child and directly from the scene, and Gun is
// used twice. None of these paths leads back to a template that is still being expanded, so
// repetition alone must not be taken for a cycle.
TEST(SceneLoader, ATemplateUsedTwiceIsNoCycle) {
  TemplateWorld w;
  w.put("Bullet", R"({"name": "Bullet", "components": [{"type": "Recorder"}]})");
  w.put("Gun",
        R"({"name": "Gun", "components": [{"type": "Recorder", "target": {"template": "Bullet"}}],
                  "children": [{"template": "Bullet", "name": "Loaded"}]})");
  std::string err;
  auto scene = w.load(R"({"objects": [{"template": "Gun"}, {"template": "Gun", "name": "Gun2"},
                                      {"template": "Bullet"}]})",
                      err);
  EXPECT_TRUE(scene) << err;
}

TEST(SceneLoader, CopiesOfCopiesStopAtTheObjectCap) {
  TemplateWorld w;
  // Ten copies of ten copies of ... : 10^7 objects if nothing stopped it.
  std::string tens = "{\"name\": \"T0\"}";
  w.put("T0", tens);
  // T1 holds ten T0, T2 holds ten T1, and so on. Each file lists just ten children, yet T7 would
  // expand to 11,111,111 objects counting every level. There is no cycle in the chain, so only a
  // limit on the object count can end it.
  for (int i = 1; i <= 7; ++i) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? ", " : "") + "{\"template\": \"T" + std::to_string(i - 1) + "\"}";
    w.put("T" + std::to_string(i),
          "{\"name\": \"T" + std::to_string(i) + "\", \"children\": [" + children + "]}");
  }
  std::string err;
  EXPECT_FALSE(w.load(R"({"objects": [{"template": "T7"}]})", err));
  EXPECT_NE(err.find("objects in one load"), std::string::npos) << err;
}

TEST(SceneLoader, EveryFileKindIsCheckedBeforeItIsRead) {
  for (const auto& h : hostileFiles()) {
    for (const char* kind : {"scene", "template", "project"}) {
      // A new folder for each pairing, so one bad file cannot be met by the next entry point.
      TemplateWorld w;
      std::filesystem::create_directories(w.dir.file("scenes"));
      // Wrapping the literal in std::string makes == compare the text; two const char pointers
      // would compare addresses. The path has to match the name passed below: "bad" is read from
      // scenes/bad.json and "Bad" from templates/Bad.json.
      const std::string path = kind == std::string("scene")      ? w.dir.file("scenes/bad.json")
                               : kind == std::string("template") ? w.dir.file("templates/Bad.json")
                                                                 : w.dir.file("project.json");
      h.make(path);
      std::string err;
      if (kind == std::string("scene"))
        EXPECT_FALSE(w.loader.build("bad", err)) << h.what;
      else if (kind == std::string("template"))
        EXPECT_FALSE(w.loader.loadTemplate(w.scene(), "Bad", err)) << h.what;
      else
        err = w.loader.loadProject();
      // By now err holds the message whichever call was made, so the same two checks serve all
      // three kinds: it names a JSON file and gives the reason expected for this input.
      EXPECT_NE(err.find(".json"), std::string::npos) << kind << ", " << h.what << ": " << err;
      EXPECT_NE(err.find(h.mentions), std::string::npos) << kind << ", " << h.what << ": " << err;
    }
  }
}

TEST(SceneLoader, ProjectSettingsOutsideTheirRangeAreRefused) {
  // The value 1e309 gets the number message instead of the range one, as it does not fit a double.
  // A layer key must be a whole number in range: "3abc" fails despite its leading digit and "40"
  // despite being a number. Key "3" is refused for its empty name.
  const BadCase cases[] = {
      {R"({"fixedDeltaTime": 1e-9})",
       "project.json: fixedDeltaTime: expected a number between 0.0001 and 1"},
      {R"({"fixedDeltaTime": 2})", "project.json: fixedDeltaTime: expected a number between"},
      {R"({"fixedDeltaTime": -0.02})", "project.json: fixedDeltaTime: expected a number between"},
      {R"({"fixedDeltaTime": "0.02"})", "project.json: fixedDeltaTime: expected a number between"},
      {R"({"fixedDeltaTime": 1e309})", "project.json: fixedDeltaTime: number out of range"},
      {R"({"layers": {"3abc": "Lava"}})", "project.json: layers: bad entry \"3abc\""},
      {R"({"layers": {"40": "Lava"}})", "project.json: layers: bad entry \"40\""},
      {R"({"layers": {"3": ""}})", "project.json: layers: bad entry \"3\""},
      {R"({"tags": ["A", 3]})", "project.json: tags: expected an array of names"},
      {R"({"tags": [""]})", "project.json: tags: expected an array of names"},
  };
  for (const auto& c : cases) {
    TemplateWorld w;
    writeText(w.dir.file("project.json"), c.text);
    // Taken before the load, to show that a refused file leaves the time step as it was.
    const float step = w.engine.time.fixedDeltaTime;
    const std::string err = w.loader.loadProject();
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.text << " gave: " << err;
    EXPECT_EQ(w.engine.time.fixedDeltaTime, step);  // the safe default stays
  }
  TemplateWorld w;
  // Exactly the lower limit, which shows that the accepted range includes it.
  writeText(w.dir.file("project.json"), R"({"fixedDeltaTime": 0.0001})");
  EXPECT_EQ(w.loader.loadProject(), "");
  EXPECT_FLOAT_EQ(w.engine.time.fixedDeltaTime, 0.0001f);
}

}  // namespace sky::test
