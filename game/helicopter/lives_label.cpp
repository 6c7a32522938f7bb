/*
 * Copies the shared life count into a text beside it, checking every frame but writing only on a
 * change.
 */
#include "game/helicopter/lives_label.h"

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/helicopter/helicopter_health.h"

namespace sky {

void LivesLabel::onCreate() {
  text.reset();
  if (auto* t = gameObject().getComponent<Text>())
    text = t->selfRef<Text>();
  else
    engine().log.error("LivesLabel on \"" + gameObject().name() + "\": no Text beside it");
}

void LivesLabel::onFrame() {
  Text* t = text.get();
  const int lives = csHellicopterHealth::currentLives;
  if (!t || lives == shown_) return;
  // A negative count is displayed as 0, while shown_ keeps the raw value for the comparison.
  t->text = PREFIX + std::to_string(lives < 0 ? 0 : lives);
  shown_ = lives;
}

}  // namespace sky
