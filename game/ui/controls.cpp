/*
 * Runs the controls panel and builds the chosen joystick layout on the head-up display. Creation
 * finds the scene objects and loads the stored choices; the first run hides the panel and places
 * the joysticks. Browsing only changes which layout is previewed, while using one replaces the
 * joysticks and stores the choice. Layout numbers run from 1 to 4, but the preview index and the
 * arrays run from 0 to 3.
 */
#include "game/ui/controls.h"

#include "engine/core/engine.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#include "game/ui/joystick.h"

namespace sky {

namespace {

// One layout's settings. joystick_B gets the background that joystick_A does not, so a single flag
// covers both.
struct LayoutRow {
  Joystick::AxisOption axesA;
  bool roundA;  // joystick_A gets the round (two-axis) background
  Joystick::AxisOption axesB;
  bool atMarkers;  // C and D place the copies at the two markers
};

// Indexed by layout number - 1 (A..D).
constexpr LayoutRow kLayouts[4] = {
    {Joystick::Both, true, Joystick::OnlyVertical, false},
    {Joystick::OnlyVertical, false, Joystick::Both, false},
    {Joystick::Both, true, Joystick::OnlyVertical, true},
    {Joystick::OnlyVertical, false, Joystick::Both, true},
};

// Turns a possibly null pointer into a reference, with null giving an empty one, so lookups need
// no separate check.
template <class T>
Ref<T> refOf(T* t) {
  return t ? t->template selfRef<T>() : Ref<T>();
}

Ref<GameObject> objRef(GameObject* g) { return g ? g->selfRef() : Ref<GameObject>(); }

}  // namespace

void Controls::describe(Fields& f) {
  Component::describe(f);
  f.field("A", A);
  f.field("B", B);
  f.field("C", C);
  f.field("D", D);
  f.field("NO", NO);
  f.field("SI", SI);
  f.field("controlTypesButton", controlTypesButton);
  f.field("controlType", controlType);
  f.field("textType", textType);
  f.field("areaSelection", areaSelection);
  f.field("usedControlSetting", usedControlSetting);
  f.field("isAxisYInverted", isAxisYInverted);
  f.field("joystick_A", joystick_A);
  f.field("joystick_B", joystick_B);
  f.field("roundBackground", roundBackground);
  f.field("rectanguleBackground", rectanguleBackground);
  f.field("currentControlToView", currentControlToView);
  f.op("UseControl_A", this, &Controls::UseControl_A);
  f.op("UseControl_B", this, &Controls::UseControl_B);
  f.op("UseControl_C", this, &Controls::UseControl_C);
  f.op("UseControl_D", this, &Controls::UseControl_D);
  f.op("NextControlType", this, &Controls::NextControlType);
  f.op("LastControlType", this, &Controls::LastControlType);
  f.op("InvertAxisY", this, &Controls::InvertAxisY);
  f.op("ShowControlsPanel", this, &Controls::ShowControlsPanel);
  f.op("HideControlsPanel", this, &Controls::HideControlsPanel);
}

// LoadState comes last because it sets the toggle found just above. Objects missing from the scene
// leave their references empty, and later steps test for that.
void Controls::onCreate() {
  Scene& s = scene();
  canvasGroup = refOf(gameObject().getComponent<CanvasGroup>());
  if (GameObject* gm = s.findWithTag(Tags::GAME_MANAGER))
    globalSoundsManager = refOf(gm->getComponent<GlobalSoundsManager>());
  HUDCanvasTransform = objRef(s.findWithTag("HUDCanvas"));
  positionJoystick_Left = objRef(s.findWithTag("positionJoystickA"));
  positionJoystick_Right = objRef(s.findWithTag("positionJoystickB"));
  if (GameObject* t = s.findWithTag("InvertAxisToggle"))
    axisToggle = refOf(t->getComponent<Toggle>());
  LoadState();
}

void Controls::LoadState() {
  SettingsStore* store = engine().find<SettingsStore>();
  usedControlSetting = store ? store->getInt(CONTROL_SETTING, 1) : 1;
  isAxisYInverted = store ? store->getInt(INVERTED_CONTROL, NO) : NO;
  // A stored layout outside 1..4 (an edited or damaged store) falls back to layout A.
  if (usedControlSetting < A || usedControlSetting > D) {
    engine().log.warning("Controls: stored layout " + std::to_string(usedControlSetting) +
                         " is not 1 to 4; using layout A");
    usedControlSetting = A;
  }
  // Any stored value other than SI counts as not inverted, so 7 becomes 0.
  if (isAxisYInverted != SI) isAxisYInverted = NO;
  // Set without notifying, so that loading a stored value is not taken for a change by the player.
  if (axisToggle) axisToggle->setIsOnWithoutNotify(isAxisYInverted == SI);
  SelectControlTypes(usedControlSetting);
}

void Controls::SelectControlTypes(int usedControl) {
  // Layout 3 is previewed at index 2.
  currentControlToView = usedControl - 1;
  showView(currentControlToView, true);
}

// Hiding a view leaves the caption alone; the next view shown overwrites it. An index outside 0 to
// 3 is ignored.
void Controls::showView(int index, bool active) {
  if (index < 0 || index > 3) return;
  if (controlTypesButton[index]) controlTypesButton[index]->setActive(active);
  if (active && textType) textType->text = controlType[index];
}

void Controls::onFirstRun() {
  HideControlsPanel();
  // Places the joysticks for the layout LoadState has already checked. No isUsing flag is set yet,
  // so the call is not skipped as a repeat.
  useControl(usedControlSetting);
}

void Controls::useControl(int layout) {
  if (layout < 1 || layout > 4) return;  // no joystick for an unknown layout
  const bool* inUse[] = {&isUsing_A, &isUsing_B, &isUsing_C, &isUsing_D};
  // Choosing the layout in use again changes nothing. The flags decide this rather than
  // usedControlSetting, which already holds the stored layout before any joystick has been placed.
  if (*inUse[layout - 1]) return;
  const LayoutRow& row = kLayouts[layout - 1];
  Scene& s = scene();
  // The copies placed by the previous layout.
  if (GameObject* old = s.findWithTag("JoystickA")) s.destroy(old);
  if (GameObject* old = s.findWithTag("JoystickB")) s.destroy(old);

  // Prepares a template, not a copy: the axes and background are set on it before it is
  // instantiated. Inactive children are searched too, and the size is left alone when there is no
  // sprite.
  auto setUp = [&](GameObject* tmpl, Joystick::AxisOption axes, bool round) {
    if (!tmpl) return;
    if (auto* j = tmpl->getComponentInChildren<Joystick>(true)) j->axesToUse = axes;
    if (auto* img = tmpl->getComponent<Image>()) {
      img->sprite = round ? roundBackground : rectanguleBackground;
      // The base is drawn at its sprite's size.
      if (auto* rp = tmpl->getComponent<RectPlacement>(); rp && img->sprite)
        rp->size = Vec2(img->sprite->width, img->sprite->height);
    }
  };
  // Both templates must be set up before the place calls below copy them.
  setUp(joystick_A.get(), row.axesA, row.roundA);
  setUp(joystick_B.get(), row.axesB, !row.roundA);

  Transform* hud = HUDCanvasTransform ? &HUDCanvasTransform->transform() : nullptr;
  // Layouts C and D put the copy at its marker. Layouts A and B, or a missing marker, use the
  // template's own local position and rotation, taken relative to the head-up display when there
  // is one.
  auto place = [&](GameObject* tmpl, GameObject* marker) {
    if (!tmpl) return;
    if (row.atMarkers && marker) {
      GameObject* copy =
          s.instantiate(*tmpl, marker->transform().position(), marker->transform().rotation(), hud);
      // The marker is already laid out for this screen: the copy takes its anchor and
      // follows only later size changes, its parts riding along with it.
      if (auto* markerPlacement = marker->getComponent<RectPlacement>()) {
        // In the canvas's units: a canvas that scales with the screen lays out smaller.
        const Screen screen = screenOf(engine());
        // Screen size is divided by this scale to get canvas units: 1920 by 1080 at scale 1.5
        // gives 1280 by 720. Without a head-up display, or at scale zero, the screen size is used
        // as it is.
        const float scale = hud ? std::abs(hud->lossyScale().x) : 1.0f;
        for (auto* rp : copy->getComponentsInChildren<RectPlacement>(true)) {
          rp->anchor = markerPlacement->anchor;
          rp->markPlacedFor(Vec2(screen.width, screen.height) / (scale > 0 ? scale : 1.0f));
        }
      }
    } else if (hud)
      s.instantiate(*tmpl, hud->transformPoint(tmpl->transform().localPosition()),
                    hud->rotation() * tmpl->transform().localRotation(), hud);
    else
      s.instantiate(*tmpl);
  };
  place(joystick_A.get(), positionJoystick_Right.get());
  place(joystick_B.get(), positionJoystick_Left.get());

  // The number and flags change only after the joysticks are placed, and before store(), which
  // writes usedControlSetting.
  usedControlSetting = layout;
  isUsing_A = layout == 1;
  isUsing_B = layout == 2;
  isUsing_C = layout == 3;
  isUsing_D = layout == 4;
  store();
  if (areaSelection && controlTypesButton[layout - 1])
    areaSelection->transform().setParent(&controlTypesButton[layout - 1]->transform(), false);
}

// Writes both settings together, so a change to either also saves the other's current value.
// Without a settings store, the choices last only in memory.
void Controls::store() {
  SettingsStore* st = engine().find<SettingsStore>();
  if (!st) return;
  st->setInt(CONTROL_SETTING, usedControlSetting);
  st->setInt(INVERTED_CONTROL, isAxisYInverted);
}

// Moves the preview one step and stops at the last layout instead of wrapping: from index 2 it
// goes to 3, and a further call does nothing, not even the click sound. The layout in use stays
// the same.
void Controls::NextControlType() {
  if (currentControlToView > 2) return;
  showView(currentControlToView, false);
  currentControlToView += 1;
  showView(currentControlToView, true);
  if (globalSoundsManager) globalSoundsManager->PlaySound(globalSoundsManager->clickButton2, false);
}

// The mirror of NextControlType, stopping at index 0.
void Controls::LastControlType() {
  if (currentControlToView <= 0) return;
  showView(currentControlToView, false);
  currentControlToView -= 1;
  showView(currentControlToView, true);
  if (globalSoundsManager) globalSoundsManager->PlaySound(globalSoundsManager->clickButton2, false);
}

// Takes the new state from the toggle itself, so the toggle must have changed before this runs. A
// missing toggle counts as not inverted.
void Controls::InvertAxisY() {
  isAxisYInverted = axisToggle && axisToggle->isOn ? SI : NO;
  store();
}

// Visibility and input are switched together through the canvas group, so the object stays active
// and this component can still be found and read while the panel is hidden.
void Controls::ShowControlsPanel() {
  if (!canvasGroup) return;
  canvasGroup->alpha = 1;
  canvasGroup->interactable = true;
  canvasGroup->blocksRaycasts = true;
}

void Controls::HideControlsPanel() {
  if (!canvasGroup) return;
  canvasGroup->alpha = 0;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
}

}  // namespace sky
