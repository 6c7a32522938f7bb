/*
 * Steps LightSigns by hand on a bare scene object and checks the opacity it gives the CanvasGroup
 * and the sprite it gives the Image. Each SetLightSign call is one step of a pulse, and no frames
 * are run, so the tests alone decide how many steps happen. ActivateLightSigns and
 * DisableLightSigns swap the picture.
 */
#include "game/ui/light_signs.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/sprite.h"

namespace sky::test {

struct SignWorld {
  Log log;
  Engine engine{log};
  LightSigns* sign = nullptr;
  CanvasGroup* group = nullptr;
  Image* image = nullptr;
  std::shared_ptr<Sprite> on = std::make_shared<Sprite>(), off = std::make_shared<Sprite>();
  SignWorld() {
    engine.switchScene(engine.createScene("hud"));
    GameObject* g = engine.scene().createObject("PowerSign");
    image = g->addComponent<Image>();
    group = g->addComponent<CanvasGroup>();
    sign = g->addComponent<LightSigns>();
    sign->PowerON = on;
    sign->PowerOFF = off;
  }
};

TEST(LightSigns, FromFullTheFirstStepTurnsAndTheNextOnesFade) {
  SignWorld w;
  w.sign->SetLightSign();  // at 1 and rising: only turns
  EXPECT_FLOAT_EQ(w.group->alpha, 1.0f);
  w.sign->SetLightSign();
  EXPECT_FLOAT_EQ(w.group->alpha, 0.97f);
  w.sign->SetLightSign();
  EXPECT_FLOAT_EQ(w.group->alpha, 0.94f);
}

TEST(LightSigns, ThePulseTurnsAroundPointTwoAndGoesBackUp) {
  SignWorld w;
  float lowest = 1, highest = 0;
  // About 27 steps of 0.03 lead from one end to the other, so 200 steps cover several full pulses.
  for (int i = 0; i < 200; ++i) {
    w.sign->SetLightSign();
    lowest = std::min(lowest, w.group->alpha);
    highest = std::max(highest, w.group->alpha);
  }
  EXPECT_NEAR(lowest, 0.19f, 0.02f);
  // 27 steps down from 1 end at 0.19; one more before turning would give 0.16 and fail here.
  EXPECT_GE(lowest, 0.17f);
  EXPECT_NEAR(highest, 1.0f, 0.03f);
}

TEST(LightSigns, OffAndOnPicturesEachOnce) {
  SignWorld w;
  w.sign->DisableLightSigns();  // already on: nothing, not even the opacity
  w.group->alpha = 0.5f;
  w.sign->DisableLightSigns();
  EXPECT_EQ(w.group->alpha, 0.5f);
  // This puts up PowerOFF; DisableLightSigns below brings PowerON back at full opacity.
  w.sign->ActivateLightSigns();
  EXPECT_EQ(w.image->sprite, w.off);
  w.sign->ActivateLightSigns();
  EXPECT_EQ(w.image->sprite, w.off);
  w.sign->DisableLightSigns();
  EXPECT_EQ(w.image->sprite, w.on);
  EXPECT_EQ(w.group->alpha, 1.0f);
}

}  // namespace sky::test
