// The shooting-mode selector on a small HUD: the cycle of modes with its messages and
// pictures, the mark clean it asks for, and the 2 s message clock on game time.
#include "game/weapons/shooting_mod.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/foundation/identifiers.h"

namespace sky {
namespace {

// Only the name is filled in, because the tests tell pictures apart by name and never look at
// pixels.
std::shared_ptr<Sprite> sprite(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

// A fresh engine and HUD for each test, already one frame old when the test body starts. The raw
// pointers refer to components created on the scene's objects; the fixture doesn't delete them.
struct ShootingModTest : ::testing::Test {
  // Declared before the engine, which is built from it and is destroyed first, as members go in
  // reverse order.
  Log log;
  Engine engine{log};
  Image* modImage = nullptr;
  Image* shotImage = nullptr;
  Text* message = nullptr;
  AudioSource* hudSource = nullptr;
  ShootingMod* selector = nullptr;

  // The order matters: tags are registered before an object gets one, and the HUD objects, sprites
  // and clip are all in place before the closing frame runs the selector for the first time.
  ShootingModTest() {
    for (const auto* tag : {&Tags::MISSILE_MOD_BUTTON, &Tags::SHOT_BUTTON, &Tags::HUD_CANVAS,
                            &Tags::SHOT_MOD_MESSAGE, &Tags::PLAYER_RESPAWN})
      engine.tags.add(*tag);
    engine.switchScene(engine.createScene("scene_01"));
    Scene& s = engine.scene();
    GameObject* hud = s.createObject("HUDCanvas");
    hud->setTag(Tags::HUD_CANVAS);
    hudSource = hud->addComponent<AudioSource>();
    modImage = tagged(Tags::MISSILE_MOD_BUTTON)->addComponent<Image>();
    shotImage = tagged(Tags::SHOT_BUTTON)->addComponent<Image>();
    message = tagged(Tags::SHOT_MOD_MESSAGE)->addComponent<Text>();
    message->text = "as the scene gives it";
    GameObject* respawn = tagged(Tags::PLAYER_RESPAWN);
    selector = respawn->addComponent<ShootingMod>();
    selector->machine_gun = sprite("machine_gun");
    selector->homing_missile_on = sprite("homing_missile_on");
    selector->homing_missile_off = sprite("homing_missile_off");
    selector->option_1 = sprite("option_1");
    selector->option_2 = sprite("option_2");
    selector->option_3 = sprite("option_3");
    selector->tapClip = std::make_shared<const AudioClip>("tap", 8000, std::vector<float>(80));
    frame();  // first run: Init
  }
  // The tag serves as the object's name too.
  GameObject* tagged(const std::string& tag) {
    GameObject* g = engine.scene().createObject(tag);
    g->setTag(tag);
    return g;
  }
  void frame(double dt = 0.02) { engine.stepFrame(dt); }
  // The mode button's picture comes first, then the shot button's, with "none" for an image that
  // has no sprite.
  std::string pictures() const {
    return (modImage->sprite ? modImage->sprite->name : "none") + "+" +
           (shotImage->sprite ? shotImage->sprite->name : "none");
  }
};

TEST_F(ShootingModTest, FirstRunIsMachineGunWithItsPicturesAndNoMessage) {
  EXPECT_EQ(selector->mod, ShootingMod::MACHINE_GUN);
  EXPECT_EQ(pictures(), "option_1+machine_gun");
  EXPECT_FALSE(message->enabled());
  EXPECT_EQ(message->text, "as the scene gives it");
}

// The selector's state carries over from one row to the next, so the rows must stay in cycle
// order, starting from the machine gun the fixture leaves.
TEST_F(ShootingModTest, ThreePressesCycleTheMessagesAndPictures) {
  struct Step {
    int mod;
    const char* message;
    const char* pictures;
    bool cleanAutoMark;
  };
  const Step steps[] = {
      {ShootingMod::HOMING_MISSILE_ON, "Missiles", "option_2+homing_missile_on", false},
      {ShootingMod::HOMING_MISSILE_OFF, "Missiles (Homing Off)", "option_3+homing_missile_off",
       true},
      {ShootingMod::MACHINE_GUN, "Machine Gun", "option_1+machine_gun", false},
  };
  for (const Step& step : steps) {
    selector->cleanAutoMark = false;  // the launcher's reset
    // Cleared so that the clip check below proves this press set the tap, not an earlier one.
    hudSource->setClip(nullptr);
    selector->ChangeShotMod();
    EXPECT_EQ(selector->mod, step.mod);
    EXPECT_EQ(message->text, step.message);
    EXPECT_TRUE(message->enabled());
    EXPECT_EQ(pictures(), step.pictures);
    EXPECT_EQ(selector->cleanAutoMark, step.cleanAutoMark) << step.message;
    EXPECT_EQ(hudSource->clip(), selector->tapClip);  // the tap, every press
  }
}

TEST_F(ShootingModTest, TheMessageHidesInTheFirstFrameAfterTwoSeconds) {
  selector->ChangeShotMod();
  // 0.25 s frames: textTime reaches 2.0 after 8 frames, still shown (2.0 <= 2); the 9th
  // frame passes 2.25, the 10th hides it.
  for (int i = 0; i < 9; ++i) {
    frame(0.25);
    ASSERT_TRUE(message->enabled()) << "frame " << i;
  }
  frame(0.25);
  EXPECT_FALSE(message->enabled());
}

TEST_F(ShootingModTest, APressWhileShownRestartsTheClock) {
  selector->ChangeShotMod();
  // 8 x 0.25 s brings the clock to 2.0, the last value at which the message still shows. Without a
  // restart, the second of the nine frames below would hide it.
  for (int i = 0; i < 8; ++i) frame(0.25);
  selector->ChangeShotMod();
  EXPECT_EQ(message->text, "Missiles (Homing Off)");
  for (int i = 0; i < 9; ++i) frame(0.25);
  EXPECT_TRUE(message->enabled());
}

TEST_F(ShootingModTest, APausedGameKeepsTheMessage) {
  selector->ChangeShotMod();
  engine.time.timeScale = 0;
  // 15 s of frame time, far beyond the 2 s limit, but at time scale 0 none of it counts.
  for (int i = 0; i < 300; ++i) frame(0.05);
  EXPECT_TRUE(message->enabled());
  engine.time.timeScale = 1;
  // Ten frames hide a message whose clock stands at zero, so twelve are enough.
  for (int i = 0; i < 12; ++i) frame(0.25);
  EXPECT_FALSE(message->enabled());
}

TEST_F(ShootingModTest, InitReturnsToMachineGunWithoutAMessageAndDropsTheClean) {
  selector->ChangeShotMod();
  selector->ChangeShotMod();  // straight: clean requested
  ASSERT_TRUE(selector->cleanAutoMark);
  // This is the straight mode's text, which differs from "Machine Gun", so the comparison below
  // would notice Init writing its own message.
  const std::string shown = message->text;
  selector->Init();
  EXPECT_EQ(selector->mod, ShootingMod::MACHINE_GUN);
  EXPECT_EQ(pictures(), "option_1+machine_gun");
  EXPECT_FALSE(selector->cleanAutoMark);
  EXPECT_EQ(message->text, shown);  // no message of its own
}

TEST_F(ShootingModTest, AModeOutsideTheCycleStartsItAgain) {
  // One value above the cycle and one below it; both must land on the first mode after a single
  // press.
  for (int bad : {7, -4}) {
    selector->mod = bad;
    selector->ChangeShotMod();
    EXPECT_EQ(selector->mod, ShootingMod::MACHINE_GUN) << bad;
  }
}

TEST_F(ShootingModTest, AHudWithoutItsObjectsIsASceneErrorNotACrash) {
  // A second engine with its own log, so the fixture's complete HUD can't supply the objects or
  // add to the messages checked here.
  Log otherLog;
  Engine bare{otherLog};
  bare.switchScene(bare.createScene("scene_01"));
  auto* lonely = bare.scene().createObject("PlayerRespawn")->addComponent<ShootingMod>();
  bare.stepFrame(0.02);
  lonely->ChangeShotMod();
  // 4 s of frames, enough to pass the 2 s at which a message would be hidden, so that step runs
  // without a HUD as well.
  for (int i = 0; i < 200; ++i) bare.stepFrame(0.02);
  // The mode still advances one step from the machine gun, even with nothing to display it.
  EXPECT_EQ(lonely->mod, ShootingMod::HOMING_MISSILE_ON);
  EXPECT_TRUE(otherLog.contains("ShotModMessage"));
}

}  // namespace
}  // namespace sky
