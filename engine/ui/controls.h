// The interactive controls: button, toggle, slider and drop-down list. Each reacts to the
// pointer through the UI event system (frame stage 1) only while it is interactable: its
// own `interactable` flag, its display groups' (see CanvasGroup) and enabled-and-active.
// What they call is data: lists of UiBinding (binding.h).
//
// Setting a value from code through setValue / setIsOn notifies the bindings when the value
// changes (the list's selection set by the graphics panel calls its SetQuality again, as a
// user's choice would); the ...WithoutNotify forms do not. Writing the field directly
// (scene data, the headless runner's "set") notifies nobody.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/binding.h"
#include "engine/ui/graphics.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect.h"

namespace sky {

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  void describe(Fields& f) override;
  bool isInteractable() const;
  // Brings what the control shows (a checkmark, a fill, a caption) in line with its value,
  // which scene data may have written directly; the event system calls it every frame.
  virtual void refreshVisuals() {}
};

class Button : public Selectable {
  SKY_COMPONENT(Button)
 public:
  std::vector<UiBinding> onClick;

  void describe(Fields& f) override;
  std::uint32_t pointerEvents() const override { return kPointerClick; }
  void onPointerClick(const PointerEvent&) override;
  // Operation "Click": as if clicked (when interactable).
  void click();
};

class Toggle : public Selectable {
  SKY_COMPONENT(Toggle)
 public:
  bool isOn = false;
  std::vector<UiBinding> onValueChanged;  // gets the new state (bool)
  Ref<Image> checkmark;                   // enabled while on

  void describe(Fields& f) override;
  void onEnable() override { refreshVisuals(); }
  std::uint32_t pointerEvents() const override { return kPointerClick; }
  void onPointerClick(const PointerEvent&) override;
  void setIsOn(bool on);  // operation "SetIsOn"
  void setIsOnWithoutNotify(bool on);
  void refreshVisuals() override;
};

// A horizontal bar from minValue (left) to maxValue (right). Pressing or dragging sets the
// value from the pointer's x across the slider's rectangle.
class Slider : public Selectable {
  SKY_COMPONENT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  std::vector<UiBinding> onValueChanged;  // gets the new value (float)
  Ref<Image> fill;                        // its fillAmount follows the value
  Ref<GameObject> handle;                 // moved along x to the value

  void describe(Fields& f) override;
  void onEnable() override { refreshVisuals(); }
  std::uint32_t pointerEvents() const override { return kPointerDown | kPointerDrag; }
  void onPointerDown(const PointerEvent& e) override { setFromPointer(e); }
  void onDrag(const PointerEvent& e) override { setFromPointer(e); }

  void setValue(float v);  // operation "SetValue"; clamped, rounded when wholeNumbers
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void refreshVisuals() override;

 private:
  float constrain(float v) const;
  void setFromPointer(const PointerEvent& e);
};

// A list of options showing the selected one in `captionText`. A click opens the list
// below the control (above it when there is no room below); clicking an option selects
// it, clicking anywhere else closes the list. While it is open it takes every pointer.
class Dropdown : public Selectable {
  SKY_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  int value = 0;
  std::vector<UiBinding> onValueChanged;  // gets the new index (int)
  Ref<Text> captionText;
  std::shared_ptr<Sprite> optionSprite;  // background of each option row (nullptr: a quad)

  void describe(Fields& f) override;
  void onEnable() override { refreshVisuals(); }
  std::uint32_t pointerEvents() const override { return kPointerClick; }
  void onPointerClick(const PointerEvent&) override;

  void setValue(int index);  // operation "SetValue"; clamped to the options
  void setValueWithoutNotify(int index);
  void refreshVisuals() override;
  // Where option `index` is drawn while the list is open; -1 from optionAt: none there.
  Rect optionRect(int index) const;
  int optionAt(Vec2 position) const;

 private:
  int constrain(int index) const;
};

}  // namespace sky
