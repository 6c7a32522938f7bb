// The UI event system: one per scene (installUi adds it), a SceneSystem.
//
// beginFrame (frame stage 1, after input is polled):
//   1. the immediate-mode GUI forgets last frame; anchored placements follow the screen;
//   2. this frame's pointer events are taken, in this order: the mouse's left button
//      (pointer id -1) from Input, the touches (by touch id) from Input, then the injected
//      events (injectPointer: the headless runner's script, tests) in the order they came;
//   3. each is delivered (see PointerHandler):
//      down  - to the nearest object, from the topmost raycast target under the pointer up
//              through its parents, that handles down; the drag and click receivers are
//              chosen the same way, at the same time
//      drag  - to the drag receiver chosen at down, wherever the pointer is now
//      up    - to the down receiver, wherever the pointer is; then a click when the nearest
//              click handler under the pointer is the one chosen at down.
// The topmost target is the last one drawn: canvas sort order, then hierarchy order (a
// child over its parent, later siblings over earlier ones). Raycast targets are enabled
// images and labels with `raycastTarget`, in a subtree whose groups block raycasts, whose
// canvas is enabled, under the pointer. Pointers are independent: one finger per stick.
//
// A down for a pointer that is already down ends the old press first (an up without a
// click); drags and ups of pointers that are not down are ignored.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/pointer.h"

namespace sky {

enum class PointerAction { Down, Up, Drag };

class UiEventSystem final : public SceneSystem {
 public:
  static constexpr int kMousePointerId = -1;

  explicit UiEventSystem(Scene& scene);

  // Queues a pointer event for the next beginFrame (or the current one, when called
  // before the UI's turn in stage 1). Position in screen pixels.
  void injectPointer(PointerAction action, int id, Vec2 position);
  // `action` as the runner's script spells it: "down", "up" or "drag"; error text or empty.
  std::string injectPointer(std::string_view action, int id, Vec2 position);

  void beginFrame() override;
  // Stage 6, after the immediate-mode GUI: controls' visuals follow their values.
  void drawGui() override;

  // The topmost raycast target under `position`, nullptr when none.
  GameObject* raycast(Vec2 position);
  bool isPointerDown(int id) const { return pointers_.count(id) > 0; }
  ImmediateGui& gui() { return gui_; }

  // The frame's draw list: canvases in order, then an open drop-down list, then the
  // immediate-mode GUI. The renderer calls it in its own stage-6 step (after onGui). The
  // list is this system's own buffer, valid until the next call.
  const UiDrawList& buildDrawList();

  // An object of the UI tree with its combined display groups.
  struct Element {
    GameObject* object;
    GroupState group;
  };
  // The UI tree of the enabled canvases in draw order, back to front, as the renderer
  // draws it (this system's own buffer, valid until its next walk). For tools and tests
  // that look at the layout (see layout_report.h).
  const std::vector<Element>& elementsInDrawOrder();
  // The pixel size `text` is drawn at on `object`: scaled with its canvas, never below a
  // size that can be read.
  static int drawnFontSize(const Text& text, const GameObject& object);

  // Called by Dropdown on click: opens its list (closes it when it is the one open).
  void openDropdown(Dropdown& dropdown);
  // Called by Canvas on creation and destruction: the canvases to draw, in creation order.
  void canvasCreated(Canvas& canvas);
  void canvasDestroyed(Canvas& canvas);
  void closeDropdown() { openDropdown_.reset(); }
  Dropdown* openedDropdown() const { return openDropdown_.get(); }

 private:
  struct PointerState {
    Vec2 pressPosition;
    Vec2 lastPosition;
    Ref<GameObject> downTarget, dragTarget, clickTarget;
    bool onList = false;  // the press went to an open drop-down list
    Ref<Dropdown> list;
    int listOption = -1;
  };
  struct Injected {
    PointerAction action;
    int id;
    Vec2 position;
  };
  struct RootCanvas {
    int sortOrder;
    size_t created;  // rank in canvases_
    GameObject* object;
  };

  void findRootCanvases();
  // The UI tree in draw order into `out` (cleared first; it keeps its capacity).
  void collectElements(std::vector<Element>& out);
  void collect(GameObject& object, GroupState group, std::vector<Element>& out);
  void layout();
  void readDevices();
  void dispatch(PointerAction action, int id, Vec2 position);
  void pointerDown(int id, Vec2 position);
  void pointerDrag(int id, Vec2 position);
  void pointerUp(int id, Vec2 position, bool mayClick = true);
  void appendDropdownItems();  // into drawList_

  Scene& scene_;
  ImmediateGui gui_;
  std::vector<Injected> injected_;
  std::map<int, PointerState> pointers_;
  bool mouseDown_ = false;
  bool mouseSeen_ = false;   // a real mouse has moved: hovering means something
  Ref<GameObject> hovered_;  // the control under the mouse, when no button is held
  static constexpr float kPressedTint = 0.7f, kHoverTint = 1.25f;
  static constexpr int kSmallestFontSize = 10;  // pixels, when a canvas is scaled down
  float feedbackTint(const GameObject& object) const;
  Ref<Dropdown> openDropdown_;
  bool buttonSpriteLooked_ = false;
  std::vector<Canvas*> canvases_;  // created and not yet destroyed, in creation order
  std::vector<Ref<GameObject>> rootCanvases_;
  bool inStage_ = false;  // inside beginFrame: rootCanvases_ is current

  // Buffers refilled every frame; they keep their capacity so that a steady UI costs no
  // heap allocation.
  std::vector<RootCanvas> roots_;         // findRootCanvases
  std::vector<Element> elements_;         // layout, drawGui, buildDrawList, elementsInDrawOrder
  std::vector<Element> raycastElements_;  // raycast: callbacks may call it during a walk
  std::vector<Injected> dispatching_;     // the injected events beginFrame dispatches
  UiDrawBuffer drawList_;
};

}  // namespace sky
