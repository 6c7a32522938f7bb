// Buttons, toggles, sliders and drop-down lists call their bindings; bindings read from
// scene data; bad bindings are refused or logged, never fatal.
#include <gtest/gtest.h>

#include "engine/core/fields_io.h"
#include "tests/engine/ui/ui_world.h"

namespace sky::test {
namespace {

using Calls = std::vector<std::string>;

struct ControlsWorld {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  GameObject* target = w.scene().createObject("Target");
  Target* calls = target->addComponent<Target>();
};

TEST(UiControlsTest, ButtonAndToggleCallTheirBindings) {
  ControlsWorld s;
  auto* button = s.w.box("button", s.canvas, {100, 100}, {80, 40})->addComponent<Button>();
  button->onClick = {bind(s.target, "Hit"), bind(s.target, "SetLevel", 42)};
  auto* toggle = s.w.box("toggle", s.canvas, {300, 100}, {40, 40})->addComponent<Toggle>();
  auto* check =
      s.w.box("check", &toggle->gameObject(), {300, 100}, {20, 20})->getComponent<Image>();
  toggle->checkmark = check->selfRef<Image>();
  // One operation takes the new state, the other takes nothing and is still called.
  toggle->onValueChanged = {bind(s.target, "SetFlag"), bind(s.target, "Hit")};
  s.w.frame();
  EXPECT_FALSE(check->enabled());

  s.w.tap({100, 100});
  s.w.tap({300, 100});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(check->enabled());
  s.w.tap({300, 100});  // now on the checkmark, which has no handler: the toggle gets it
  button->interactable = false;
  s.w.tap({100, 100});
  EXPECT_EQ(s.calls->calls,
            (Calls{"Hit", "SetLevel 42.000000", "SetFlag on", "Hit", "SetFlag off", "Hit"}));
}

TEST(UiControlsTest, SliderPressAndDragSetTheValueWithinItsRange) {
  ControlsWorld s;
  // 200 pixels wide, from x 100 to x 300.
  auto* slider = s.w.box("slider", s.canvas, {200, 100}, {200, 20})->addComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->onValueChanged = {bind(s.target, "SetLevel")};
  auto* fill = s.w.box("fill", &slider->gameObject(), {200, 100}, {200, 20})->getComponent<Image>();
  slider->fill = fill->selfRef<Image>();

  const struct {
    PointerAction action;
    float x;
    bool whole;
    float expected;
  } steps[] = {
      {PointerAction::Down, 250, false, 7.5f},
      {PointerAction::Drag, 1000, false, 10},  // dragged far off the end: the maximum
      {PointerAction::Drag, -50, false, 0},    // and off the other end: the minimum
      {PointerAction::Drag, 151, true, 3},     // 2.55 rounded with whole numbers
  };
  for (const auto& st : steps) {
    slider->wholeNumbers = st.whole;
    // Pressed on the slider, then dragged well above it.
    s.w.pointer(st.action, 1, {st.x, st.action == PointerAction::Down ? 100.0f : 300.0f});
    EXPECT_FLOAT_EQ(slider->value, st.expected) << st.x;
  }
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
  s.w.pointer(PointerAction::Up, 1, {151, 300});
  EXPECT_EQ(s.calls->calls, (Calls{"SetLevel 7.500000", "SetLevel 10.000000", "SetLevel 0.000000",
                                   "SetLevel 3.000000"}));
  slider->setValue(-5);  // from code: clamped, and notified
  EXPECT_EQ(slider->value, 0.0f);
}

TEST(UiControlsTest, DropdownOpensPicksAnOptionAndClosesOnAClickElsewhere) {
  ControlsWorld s;
  auto* beside = s.w.box("beside", s.canvas, {500, 400}, {160, 30})->addComponent<Button>();
  beside->onClick = {bind(s.target, "Hit")};
  GameObject* dd = s.w.box("quality", s.canvas, {200, 400}, {160, 30});
  auto* list = dd->addComponent<Dropdown>();
  list->options = {"Low", "Medium", "High"};
  auto* caption = s.w.scene().createObject("caption", &dd->transform())->addComponent<Text>();
  list->captionText = caption->selfRef<Text>();
  list->onValueChanged = {bind(s.target, "Pick")};
  s.w.frame();
  EXPECT_EQ(caption->text, "Low");

  s.w.tap({200, 400});
  ASSERT_EQ(s.w.ui().openedDropdown(), list);
  // Options hang below the list, one row (30 px) each: "High" is the third row.
  const Rect high = list->optionRect(2);
  EXPECT_EQ(high.y, 400 - 15 - 3 * 30.0f);
  s.w.tap({200, high.y + 15});
  EXPECT_EQ(list->value, 2);
  EXPECT_EQ(caption->text, "High");
  EXPECT_EQ(s.w.ui().openedDropdown(), nullptr);

  // Open, then click elsewhere, even on a button: that only closes the list.
  s.w.tap({200, 400});
  s.w.tap({500, 400});
  EXPECT_EQ(s.w.ui().openedDropdown(), nullptr);
  EXPECT_EQ(list->value, 2);
  EXPECT_EQ(s.calls->calls, (Calls{"Pick 2"}));
}

// Resolves {"ref": NAME} in the test scene, as the scene loader does for its file.
class SceneRefs final : public RefContext {
 public:
  explicit SceneRefs(Scene& s) : scene_(s) {}
  GameObject* decodeObject(const Json& j, std::string& error) override {
    if (j.is_object() && j.contains("ref"))
      if (auto* g = scene_.findByName(j["ref"].get<std::string>())) return g;
    error = "dangling reference";
    return nullptr;
  }
  std::shared_ptr<void> decodeAsset(const std::type_info&, const std::string&,
                                    std::string& error) override {
    error = "no assets";
    return nullptr;
  }
  std::string assetName(const void*) override { return {}; }

 private:
  Scene& scene_;
};

TEST(UiControlsTest, BindingsComeFromSceneDataAndBadOnesAreRefused) {
  ControlsWorld s;
  auto* button = s.w.box("button", s.canvas, {100, 100}, {80, 40})->addComponent<Button>();
  SceneRefs refs(s.w.scene());
  const Json good = Json::parse(R"([{"object": {"ref": "Target"}, "component": "Target",
                                     "op": "Pick", "arg": 3}])");
  ASSERT_EQ(writeField(*button, "onClick", good, &refs), "");
  EXPECT_EQ(readField(*button, "onClick", &refs)->at(0)["op"], "Pick");
  s.w.tap({100, 100});
  EXPECT_EQ(s.calls->calls, (Calls{"Pick 3"}));

  const struct {
    const char* json;
    const char* error;
  } bad[] = {
      {R"([{"object": {"ref": "Target"}, "component": "Target"}])", "\"op\" must be"},
      {R"([{"component": "Target", "op": "Hit"}])", "\"object\" is missing"},
      {R"([{"object": {"ref": "Nobody"}, "component": "Target", "op": "Hit"}])", "dangling"},
      {R"([{"object": null, "component": "Target", "op": "Hit", "when": 1}])", "unknown key"},
      {R"(["Hit"])", "must be an object"},
  };
  for (const auto& b : bad) {
    const std::string err = writeField(*button, "onClick", Json::parse(b.json), &refs);
    EXPECT_NE(err.find(b.error), std::string::npos) << b.json << " -> " << err;
  }
}

TEST(UiControlsTest, BrokenBindingsAreLoggedAndTheOthersStillRun) {
  ControlsWorld s;
  auto* button = s.w.box("Play", s.canvas, {100, 100}, {80, 40})->addComponent<Button>();
  GameObject* gone = s.w.scene().createObject("Gone");
  button->onClick = {
      {s.canvas->selfRef(), "Target", "Hit", nullptr},  // no such component there
      bind(s.target, "Jump"),                           // no such operation
      bind(s.target, "Pick", "three"),                  // wrong argument type
      bind(gone, "Hit"),                                // object removed
      bind(s.target, "Hit"),
  };
  s.w.scene().destroy(gone);
  s.w.frame();
  s.w.tap({100, 100});
  EXPECT_EQ(s.calls->calls, (Calls{"Hit"}));
  for (const char* fragment :
       {"Button \"Play\" onClick -> Target.Hit: object \"Canvas\" has no",
        "Target.Jump: unknown operation", "Target.Pick: argument 0", "its object is gone"})
    EXPECT_TRUE(s.w.log.contains(fragment)) << fragment;
}

}  // namespace
}  // namespace sky::test
