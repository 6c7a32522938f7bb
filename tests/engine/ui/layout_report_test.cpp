// The layout report lists what the player sees and where presses go, laid out, and
// nothing that is hidden.
#include "engine/ui/layout_report.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/engine/ui/ui_world.h"

namespace sky::test {
namespace {

TEST(UiLayoutReport, ListsShownElementsAndPointerAreasLaidOutForTheScreen) {
  UiWorld w;
  w.screen = Screen{1920, 1080};
  GameObject* hud = w.canvas("Hud");
  hud->getComponent<Canvas>()->scaleWithScreen = true;  // 1.5 at 1920x1080
  GameObject* button = w.box("Fire", hud, {100, 100}, {80, 40});
  button->addComponent<Button>();
  GameObject* caption = w.scene().createObject("Caption", &button->transform());
  caption->addComponent<Text>()->text = "Fire";
  caption->getComponent<Text>()->fontSize = 20;
  // An invisible area that takes the pointer is listed; an invisible picture is not.
  GameObject* area = w.box("StickArea", hud, {300, 100}, {100, 100});
  area->getComponent<Image>()->colour.a = 0;
  area->addComponent<Probe>();
  w.box("Clear", hud, {500, 100}, {10, 10})->getComponent<Image>()->colour.a = 0;
  // A hidden panel, an empty label and a second canvas that is switched off: none listed.
  GameObject* panel = w.box("Panel", hud, {640, 360}, {400, 300});
  panel->addComponent<CanvasGroup>()->setShown(false);
  w.box("PanelButton", panel, {640, 360}, {100, 40})->addComponent<Button>();
  GameObject* empty = w.scene().createObject("Empty", &hud->transform());
  empty->addComponent<Text>();
  GameObject* off = w.canvas("Off");
  w.box("OffBox", off, {10, 10}, {10, 10});
  off->getComponent<Canvas>()->setEnabled(false);
  w.frame();

  const Json report = uiLayoutReport(w.ui(), w.screen);
  EXPECT_EQ(report["screen"]["width"], 1920);
  std::map<std::string, Json> byPath;
  for (const Json& e : report["elements"]) byPath[e["path"]] = e;
  ASSERT_EQ(byPath.size(), 3u) << report.dump(1);

  const Json& fire = byPath["Hud/Fire"];
  EXPECT_EQ(fire["canvas"], "Hud");
  EXPECT_EQ(fire["depth"], 1);
  EXPECT_TRUE(fire["control"]);
  EXPECT_TRUE(fire["drawn"]);
  // Centred at (100, 100) canvas units, 80x40 units: times 1.5 on this screen.
  EXPECT_EQ(fire["rect"], Json({90, 120, 120, 60}));
  const Json& label = byPath["Hud/Fire/Caption"];
  EXPECT_EQ(label["text"], "Fire");
  EXPECT_EQ(label["fontSize"], 30);
  EXPECT_FALSE(label["control"]);
  const Json& stick = byPath["Hud/StickArea"];
  EXPECT_TRUE(stick["control"]);
  EXPECT_FALSE(stick["drawn"]);
}

}  // namespace
}  // namespace sky::test
