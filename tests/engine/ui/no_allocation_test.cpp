// A steady UI frame allocates nothing: pointer dispatch, layout, the controls' visuals,
// the immediate-mode GUI and the draw list all refill buffers they keep.
#include <gtest/gtest.h>

// The counter pairs malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include "engine/ui/repeater.h"
#include "tests/engine/ui/ui_world.h"
#include "tests/support/allocation_counter.h"

namespace sky::test {
namespace {

// An immediate-mode button and label every frame, their texts too long to fit in a
// string without the heap.
class PauseMenu : public Component {
  SKY_COMPONENT(PauseMenu)
 public:
  int presses = 0;
  void onGui() override {
    ImmediateGui* gui = immediateGui(scene());
    presses += gui->button(gui->fromTopLeft(20, 20, 240, 40), "Return to the main menu");
    gui->label(gui->fromTopLeft(20, 70, 240, 30), "Mission time 01:23.4 left");
  }
};

TEST(UiNoAllocationTest, SteadyFrameWithControlsAndGuiAllocatesNothing) {
  UiWorld w;
  w.engine.registry.add<PauseMenu>();
  GameObject* hud = w.canvas("HUD");
  hud->addComponent<CanvasGroup>()->alpha = 0.8f;
  w.box("stick", hud, {150, 150}, {200, 200});
  w.box("health", hud, {640, 700}, {300, 20})->getComponent<Image>()->fillAmount = 0.6f;
  GameObject* fire = w.box("fire", hud, {1150, 150}, {120, 120});
  fire->addComponent<Button>();
  auto* caption = w.scene().createObject("caption", &fire->transform())->addComponent<Text>();
  caption->text = "Fire the missiles";
  auto* score = w.box("score", hud, {1100, 680}, {300, 40})->addComponent<Text>();
  score->text = "Score 000520 of 1000";
  w.box("volume", hud, {640, 60}, {200, 20})->addComponent<Slider>()->value = 0.5f;
  auto* sound = w.box("sound", hud, {900, 60}, {40, 40})->addComponent<Toggle>();
  sound->isOn = true;
  sound->checkmark = w.box("check", &sound->gameObject(), {900, 60}, {20, 20})
                         ->getComponent<Image>()
                         ->selfRef<Image>();
  w.scene().createObject("Menu")->addComponent<PauseMenu>();

  // A finger held on the stick, moving every frame, as when flying.
  w.ui().injectPointer(PointerAction::Down, 3, {150, 150});
  size_t drawn = 0;
  auto frame = [&](int i) {
    w.ui().injectPointer(PointerAction::Drag, 3, {150.0f + float(i % 7), 150});
    w.frame();
    drawn = w.ui().buildDrawList().size();  // as the renderer does after the GUI
  };
  for (int i = 0; i < 10; ++i) frame(i);
  const long before = allocationCount();
  for (int i = 0; i < 100; ++i) frame(i);
  EXPECT_EQ(allocationCount() - before, 0);

  // stick, health, fire, caption, score box and text, slider, toggle, check; the GUI's 3.
  EXPECT_EQ(drawn, 9u + 3u);
  EXPECT_TRUE(w.ui().isPointerDown(3));
}

// A sign that a repeating event blinks, with names too long to fit in a string without the
// heap.
class BlinkingSignLamp : public Component {
  SKY_COMPONENT(BlinkingSignLamp)
 public:
  int blinks = 0;
  void describe(Fields& f) override {
    Component::describe(f);
    f.op("ToggleTheSignLight", this, &BlinkingSignLamp::ToggleTheSignLight);
  }
  void ToggleTheSignLight() { ++blinks; }
};

TEST(UiNoAllocationTest, ARepeatingEventTicksWithoutTheHeap) {
  UiWorld w;
  w.engine.registry.add<BlinkingSignLamp>();
  GameObject* sign = w.scene().createObject("sign");
  auto* lamp = sign->addComponent<BlinkingSignLamp>();
  auto* repeater = sign->addComponent<Repeater>();
  repeater->interval = 0.0167f;  // a frame is 0.02 s: one tick a frame, now and then two
  repeater->onTick.push_back({sign->selfRef(), "BlinkingSignLamp", "ToggleTheSignLight", nullptr});
  repeater->StartRepeating();
  for (int i = 0; i < 10; ++i) w.frame();
  const long before = allocationCount();
  const int blinks = lamp->blinks;
  for (int i = 0; i < 100; ++i) w.frame();
  EXPECT_EQ(allocationCount() - before, 0);
  EXPECT_GE(lamp->blinks - blinks, 119);  // 100 frames of 0.02 s, a tick every 0.0167 s
  EXPECT_LE(lamp->blinks - blinks, 120);
}

}  // namespace
}  // namespace sky::test
