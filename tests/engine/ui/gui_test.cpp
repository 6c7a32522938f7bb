// The immediate-mode button, the renderer's draw list, anchored placements and the
// procedural sprite recipes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_world.h"

namespace sky::test {
namespace {

// An immediate-mode button at x 0, y 250 from the top-left, 200 x 35.
class GuiButton : public Component {
  SKY_COMPONENT(GuiButton)
 public:
  // Gains one entry for each onGui call, so its length also shows how many times the GUI ran.
  std::vector<bool> pressedPerFrame;
  void onGui() override {
    ImmediateGui* gui = immediateGui(scene());
    pressedPerFrame.push_back(gui->button(gui->fromTopLeft(0, 250, 200, 35), "Next"));
  }
};

TEST(UiGuiTest, ImmediateButtonIsPressedInTheFrameThePointerIsReleasedOverIt) {
  UiWorld w;
  auto* b = w.scene().createObject("Gui")->addComponent<GuiButton>();
  w.frame();  // the first run comes before the first GUI call
  // Drops what the warm-up frame recorded, so that the list compared below starts at the first
  // pointer event.
  b->pressedPerFrame.clear();
  // 720 high: the button spans y 435..470 from the bottom.
  w.pointer(PointerAction::Down, 1, {100, 450});
  w.pointer(PointerAction::Up, 1, {150, 460});
  w.frame();
  w.pointer(PointerAction::Down, 1, {100, 100});  // pressed elsewhere, released over it
  w.pointer(PointerAction::Up, 1, {100, 450});
  // Each pointer event and the plain frame add one entry: down false, up true, then false as the
  // press lasts a single frame. The second pair stays false because its press began at y 100,
  // outside the button.
  EXPECT_EQ(b->pressedPerFrame, (std::vector<bool>{false, true, false, false, false}));

  const UiDrawList list = w.ui().buildDrawList();
  // One button makes two items, the background first and its caption after it, so the text is
  // drawn on top.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].text, "Next");
  EXPECT_EQ(list[0].rect.y, 435);
  EXPECT_EQ(list[0].sprite->name, "button");
}

TEST(UiGuiTest, DrawListIsInDrawOrderWithGroupAlphaApplied) {
  UiWorld w;
  // HUD is created first but has the higher sort order, so the Menu bar must still come before it
  // in the list.
  GameObject* hud = w.canvas("HUD", 1);
  GameObject* menu = w.canvas("Menu", 0);
  hud->addComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* panel = w.box("panel", hud, {640, 360}, {400, 300});
  panel->addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* label = w.scene().createObject("label", &panel->transform())->addComponent<Text>();
  label->text = "Score 520";
  label->colour = glm::vec4(1, 1, 0, 1);
  w.box("faded", hud, {10, 10}, {5, 5})->addComponent<CanvasGroup>()->alpha = 0;
  auto* bar = w.box("bar", menu, {100, 50}, {200, 20})->getComponent<Image>();
  bar->sprite = w.engine.assets.get<Sprite>("bar");
  bar->colour = glm::vec4(1, 1, 1, 0.5f);
  bar->fillAmount = 0.25f;

  const UiDrawList list = w.ui().buildDrawList();
  ASSERT_EQ(list.size(), 3u);              // the faded box is left out
  EXPECT_EQ(list[0].sprite, bar->sprite);  // the lower sort order first
  EXPECT_FLOAT_EQ(list[0].colour.a, 0.5f * bar->sprite->colour.a);
  EXPECT_FLOAT_EQ(list[0].fillAmount, 0.25f);
  EXPECT_EQ(list[1].sprite, nullptr);  // the panel: a plain quad
  // Nested groups multiply: 0.5 from the HUD times 0.5 from the panel gives 0.25. The label below
  // gets the same factor, as it sits inside both.
  EXPECT_FLOAT_EQ(list[1].colour.a, 0.25f);
  // The box is centred on x 640 and is 400 wide, so its left edge is 640 - 200 = 440.
  EXPECT_EQ(list[1].rect.x, 440);
  EXPECT_EQ(list[2].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(list[2].text, "Score 520");
  EXPECT_EQ(list[2].colour, glm::vec4(1, 1, 0, 0.25f));
}

TEST(UiGuiTest, AnchoredElementsFollowTheirScreenCornerWhenTheScreenGrows) {
  UiWorld w;
  GameObject* canvas = w.canvas("HUD");  // laid out for 1280 x 720
  // An element moves by its anchor times the growth of the screen, here 640 x 360. "pause" gets
  // all of it, 1200 + 640 = 1840 and 680 + 360 = 1040, while "message" gets half the width, 640 +
  // 320 = 960, and no height.
  const struct {
    const char* name;
    Vec2 anchor, at, expected;
  } cases[] = {
      {"pause", {1, 1}, {1200, 680}, {1840, 1040}},
      {"stickLeft", {0, 0}, {150, 150}, {150, 150}},
      {"message", {0.5f, 0}, {640, 40}, {960, 40}},
  };
  std::vector<GameObject*> placed;
  for (const auto& c : cases) {
    GameObject* g = w.box(c.name, canvas, c.at, {40, 40});
    g->getComponent<RectPlacement>()->anchor = c.anchor;
    placed.push_back(g);
  }
  // A child with its parent's anchor rides along with it.
  GameObject* icon = w.box("icon", placed[0], {1210, 680}, {10, 10});
  icon->getComponent<RectPlacement>()->anchor = {1, 1};
  w.frame();
  w.screen = Screen{1920, 1080};
  w.frame();
  w.frame();  // a second frame at the same size changes nothing
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(Vec2(placed[i]->transform().position()), cases[i].expected) << cases[i].name;
  // The icon moves by 640 once, from 1210 to 1850. Adding its own shift on top of its parent's
  // would put it at 2490.
  EXPECT_EQ(Vec2(icon->transform().position()), Vec2(1850, 1040));
}

TEST(UiGuiTest, EverySpriteRecipeInContentLoads) {
  // The path is relative, so the test has to run from the folder that holds "content".
  std::ifstream in("content/ui/sprites.json");
  ASSERT_TRUE(in);
  const Json all = Json::parse(in);
  UiWorld w;
  for (auto& [name, recipe] : all.items()) {
    std::string error;
    auto s = w.engine.assets.get<Sprite>(name, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->name, name);
    EXPECT_TRUE(isSpriteShape(s->shape));
  }
  auto knob = w.engine.assets.get<Sprite>("knob");
  EXPECT_EQ(knob->shape, "knob");
  std::string error;
  EXPECT_FALSE(w.engine.assets.get<Sprite>("nope", &error));
  EXPECT_NE(error.find("no sprite \"nope\""), std::string::npos) << error;
  // A name with path parts must be refused as a name, with a different error from one that is
  // merely absent.
  EXPECT_FALSE(w.engine.assets.get<Sprite>("../etc/passwd", &error));
  EXPECT_NE(error.find("not a plain name"), std::string::npos) << error;
}

TEST(UiGuiTest, BadSpriteRecipesAreRefusedNamingFileAndSprite) {
  const std::string path = testing::TempDir() + "sprites_bad.json";
  // The last row opens 50,000 arrays inside one another; the loader must answer with an error
  // message and not exhaust the stack.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {R"({"s": {"shape": "star"}})", "unknown \"shape\""},
      {R"({"s": {"width": 0}})", "\"width\" must be"},
      {R"({"s": {"colour": [1, 2, 1, 1]}})", "values must be 0 to 1"},
      {R"({"s": {"width": 10, "height": 10, "border": 6}})", "\"border\" must be"},
      {R"({"s": )", "not valid JSON"},
      {std::string(R"({"s": )") + std::string(50000, '[') + "}", "nested too deeply"},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // recipe loads. Opening it again empties the file for the next case.
    std::ofstream(path) << c.text;
    std::string error;
    EXPECT_FALSE(loadSpriteRecipe(path, "s", error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Finding the path at position 0 means that the message begins with the file's name.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace sky::test
