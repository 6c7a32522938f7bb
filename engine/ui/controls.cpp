/*
 * Turns pointer input and operation calls into control values and notifies the bindings. A pointer
 * handler checks that the control is interactable, then uses the same setter as code does; the
 * setter stops when nothing changes, otherwise stores and shows the value and only then invokes
 * the bindings. The value setters do not check interactability, so code can change a control the
 * user cannot.
 */
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace sky {

void Selectable::describe(Fields& f) {
  Component::describe(f);
  f.field("interactable", interactable);
}

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && effectiveGroup(gameObject()).interactable;
}

// ---- Button ----

void Button::describe(Fields& f) {
  Selectable::describe(f);
  f.field("onClick", onClick);
  f.op("Click", this, &Button::click);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::click() {
  // Checked here rather than in onPointerClick, so the "Click" operation is held to it too.
  if (isInteractable()) invokeBindings(*this, "onClick", onClick);
}

// ---- Toggle ----

void Toggle::describe(Fields& f) {
  Selectable::describe(f);
  f.field("isOn", isOn);
  f.field("onValueChanged", onValueChanged);
  f.field("checkmark", checkmark);
  f.op("SetIsOn", this, &Toggle::setIsOn);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  // Stored and shown before the bindings run, so they read the new state; one that sets the same
  // state again ends at the test above.
  setIsOnWithoutNotify(on);
  invokeBindings(*this, "onValueChanged", onValueChanged, on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  refreshVisuals();
}

void Toggle::refreshVisuals() {
  if (checkmark) checkmark->setEnabled(isOn);
}

// ---- Slider ----

void Slider::describe(Fields& f) {
  Selectable::describe(f);
  f.field("minValue", minValue);
  f.field("maxValue", maxValue);
  f.field("value", value);
  f.field("wholeNumbers", wholeNumbers);
  f.field("onValueChanged", onValueChanged);
  f.field("fill", fill);
  f.field("handle", handle);
  f.op("SetValue", this, &Slider::setValue);
}

float Slider::constrain(float v) const {
  // A slider may run backwards (minValue 10, maxValue 0), but std::clamp needs its bounds in
  // order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged. Infinities also become the lower bound, even a
  // positive one.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  const float next = constrain(v);
  if (next == value) return;
  setValueWithoutNotify(next);
  invokeBindings(*this, "onValueChanged", onValueChanged, value);
}

void Slider::setValueWithoutNotify(float v) {
  value = constrain(v);
  refreshVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Holds for a reversed range too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::refreshVisuals() {
  const float t = normalizedValue();
  if (fill) fill->fillAmount = t;
  if (GameObject* h = handle.get()) {
    const Rect r = uiRect(gameObject());
    Vec3 p = h->transform().position();
    p.x = r.x + t * r.width;
    h->transform().setPosition(p);
  }
}

void Slider::setFromPointer(const PointerEvent& e) {
  if (!isInteractable()) return;
  const Rect r = uiRect(gameObject());
  if (r.width <= 0) return;
  const float t = std::clamp((e.position.x - r.x) / r.width, 0.0f, 1.0f);
  // With x 100, width 200 and a range of 0 to 10, a pointer at 150 gives t = 0.25 and value 2.5,
  // which wholeNumbers rounds to 3.
  setValue(minValue + t * (maxValue - minValue));
}

// ---- Dropdown ----

void Dropdown::describe(Fields& f) {
  Selectable::describe(f);
  f.field("options", options);
  f.field("value", value);
  f.field("onValueChanged", onValueChanged);
  f.field("captionText", captionText);
  f.field("optionSprite", optionSprite);
  f.op("SetValue", this, &Dropdown::setValue);
}

void Dropdown::onPointerClick(const PointerEvent&) {
  if (!isInteractable() || options.empty()) return;
  if (auto* ui = scene().system<UiEventSystem>()) ui->openDropdown(*this);
}

int Dropdown::constrain(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
  const int next = constrain(index);
  if (next == value) return;
  setValueWithoutNotify(next);
  invokeBindings(*this, "onValueChanged", onValueChanged, value);
}

void Dropdown::setValueWithoutNotify(int index) {
  value = constrain(index);
  refreshVisuals();
}

void Dropdown::refreshVisuals() {
  // Constrained again because scene data may have written an index outside the options. With no
  // options the caption keeps its text.
  if (captionText && !options.empty()) captionText->text = options[constrain(value)];
}

Rect Dropdown::optionRect(int index) const {
  const Rect r = uiRect(gameObject());
  const float rows = static_cast<float>(options.size());
  const bool below = r.y - rows * r.height >= 0;
  // Three options of height 30 under a control at y 100 need 90, so they open below, option 0 at y
  // 70 and option 2 at 10. At y 60 they would end at -30, so they stack upwards from the top edge,
  // option 0 still nearest the control.
  const float y = below ? r.y - (index + 1) * r.height : r.top() + index * r.height;
  return Rect{r.x, y, r.width, r.height};
}

int Dropdown::optionAt(Vec2 position) const {
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (optionRect(i).contains(position)) return i;
  return -1;
}

}  // namespace sky
