// Which object is under the pointer, and how display groups let pointers through or keep
// controls from reacting.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_world.h"

namespace sky::test {
namespace {

TEST(UiHitTest, TopmostTargetFollowsCanvasOrderThenHierarchy) {
  UiWorld w;
  // Created first but sorted above the other canvas.
  GameObject* top = w.canvas("Top", 1);
  w.box("overlay", top, {190, 190}, {20, 20});
  GameObject* main = w.canvas("Main", 0);
  GameObject* back = w.box("back", main, {100, 100}, {200, 200});
  w.box("child", back, {50, 50}, {40, 40});
  w.box("front", main, {150, 150}, {100, 100});
  // Drawn over everything in its canvas, but not a raycast target: pointers pass through.
  w.box("ghost", main, {60, 60}, {120, 120})->getComponent<Image>()->raycastTarget = false;
  // A disabled canvas and an inactive object are neither drawn nor hit.
  GameObject* off = w.canvas("Off", 5);
  w.box("hiddenByCanvas", off, {100, 100}, {400, 400});
  off->getComponent<Canvas>()->setEnabled(false);
  w.box("inactive", w.canvas("Late", 3), {20, 20}, {10, 10})->setActive(false);

  const struct {
    Vec2 at;
    const char* expected;
  } cases[] = {
      {{20, 20}, "back"},       // only the back panel
      {{50, 50}, "child"},      // a child is over its parent
      {{150, 150}, "front"},    // a later sibling is over an earlier one
      {{190, 190}, "overlay"},  // the higher sort order wins over hierarchy and creation
      {{200, 200}, "overlay"},  // edges belong to the rectangle
      {{201, 150}, ""},         // just outside everything
  };
  for (const auto& c : cases) {
    GameObject* hit = w.ui().raycast(c.at);
    EXPECT_EQ(hit ? hit->name() : "", c.expected) << "at " << c.at.x << "," << c.at.y;
  }
}

// A button under a panel that has its own button in the same place.
struct PanelOverButton {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  GameObject* target = w.scene().createObject("Target");
  Target* calls = target->addComponent<Target>();
  GameObject* under = w.box("under", canvas, {100, 100}, {80, 80});
  GameObject* panel = w.scene().createObject("Panel", &canvas->transform());
  CanvasGroup* group = panel->addComponent<CanvasGroup>();
  GameObject* cover = w.box("cover", panel, {100, 100}, {80, 80});
  PanelOverButton() {
    under->addComponent<Button>()->onClick = {bind(target, "Pick", 1)};
    cover->addComponent<Button>()->onClick = {bind(target, "Pick", 2)};
  }
};

TEST(UiHitTest, DisplayGroupDecidesWhetherTheCoveredButtonGetsTheClick) {
  const struct {
    float alpha;
    bool interactable, blocks;
    const char* clicked;
  } cases[] = {
      {1, true, true, "Pick 2"},    // shown: the panel's button
      {0, false, false, "Pick 1"},  // hidden: the click passes through to the one below
      {0, true, true, "Pick 2"},    // faded out only: still takes touches
      {1, true, false, "Pick 1"},   // visible but not receiving touches
      {1, false, true, ""},         // receives touches, its controls ignore them
  };
  for (const auto& c : cases) {
    PanelOverButton s;
    s.group->alpha = c.alpha;
    s.group->interactable = c.interactable;
    s.group->blocksRaycasts = c.blocks;
    s.w.tap({100, 100});
    EXPECT_EQ(s.calls->calls,
              c.clicked[0] ? std::vector<std::string>{c.clicked} : std::vector<std::string>{})
        << "group " << c.alpha << " " << c.interactable << " " << c.blocks;
  }
}

TEST(UiHitTest, NonInteractableGroupStopsControlsButNotPlainHandlers) {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  GameObject* panel = w.scene().createObject("Panel", &canvas->transform());
  // The outer group forbids interaction; an inner group cannot give it back.
  panel->addComponent<CanvasGroup>()->interactable = false;
  GameObject* inner = w.scene().createObject("Inner", &panel->transform());
  inner->addComponent<CanvasGroup>()->interactable = true;
  auto* toggle = w.box("toggle", inner, {50, 50}, {40, 40})->addComponent<Toggle>();
  auto* slider = w.box("slider", inner, {200, 50}, {100, 20})->addComponent<Slider>();
  auto* probe = w.box("stick", inner, {400, 50}, {60, 60})->addComponent<Probe>();

  w.tap({50, 50});
  w.tap({240, 50});
  w.tap({400, 50});
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(slider->value, 0.0f);
  EXPECT_EQ(probe->events.size(), 3u);  // down, up, click
  EXPECT_FALSE(effectiveGroup(toggle->gameObject()).interactable);
}

}  // namespace
}  // namespace sky::test
