/*
 * Collects a frame's labels and buttons as draw items and answers presses from the releases
 * recorded for that frame. Calls must run beginFrame, then addRelease, then button, which sees
 * only releases already added.
 */
#include "engine/ui/immediate_gui.h"

#include "engine/core/scene.h"
#include "engine/ui/event_system.h"

namespace sky {

bool ImmediateGui::button(const Rect& rect, std::string_view label) {
  bool pressed = false;
  // Both ends must lie in the rectangle, so sliding off or onto a button does not press it.
  for (const Release& r : releases_)
    if (rect.contains(r.press) && rect.contains(r.release)) pressed = true;
  UiDrawItem& back = items_.add();
  back.rect = rect;
  back.sprite = buttonSprite;
  if (!buttonSprite) back.colour = glm::vec4(0.2f, 0.25f, 0.3f, 0.85f);
  this->label(rect, label);
  return pressed;
}

void ImmediateGui::label(const Rect& rect, std::string_view text) {
  UiDrawItem& item = items_.add();
  item.kind = UiDrawItem::Kind::Text;
  item.rect = rect;
  item.text.assign(text);  // into last frame's buffer
  // Half the height, at least 8: a height of 35 gives 17, a height of 10 gives 8.
  item.fontSize = static_cast<int>(std::max(8.0f, rect.height * 0.5f));
}

Rect ImmediateGui::fromTopLeft(float x, float y, float width, float height) const {
  // With a screen height of 720, y 250 and height 35 give a bottom edge of 435.
  return Rect{x, screenHeight_ - y - height, width, height};
}

void ImmediateGui::beginFrame(float screenHeight) {
  screenHeight_ = screenHeight;
  releases_.clear();
  items_.clear();
}

void ImmediateGui::addRelease(Vec2 pressPosition, Vec2 releasePosition) {
  releases_.push_back({pressPosition, releasePosition});
}

ImmediateGui* immediateGui(Scene& scene) {
  auto* ui = scene.system<UiEventSystem>();
  return ui ? &ui->gui() : nullptr;
}

}  // namespace sky
