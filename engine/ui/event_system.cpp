/*
 * Routes mouse, touch and injected pointer events to UI components and flattens the UI tree into a
 * draw list. Layout, hit tests and drawing share one depth-first walk from the root canvases, so
 * what is drawn last is hit first. beginFrame finds the roots and lays them out before it takes
 * any pointer event, so hits are tested against this frame's rectangles. A press records its
 * receivers under its pointer id, and later drags and the release go by that record. Handlers may
 * change the scene at any of these points, so objects are kept as Ref between events and checked
 * before use.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/each_component.h"
#include "engine/ui/graphics.h"

namespace sky {

namespace {

bool isRaycastTarget(const GameObject& g) {
  bool target = false;
  forEachComponent<Image>(g, [&](const Image& i) { target |= i.enabled() && i.raycastTarget; });
  forEachComponent<Text>(g, [&](const Text& t) { target |= t.enabled() && t.raycastTarget; });
  return target;
}

// An object without a canvas counts as enabled. A disabled canvas makes collect skip its whole
// subtree.
bool canvasEnabled(const GameObject& g) {
  bool enabled = true;
  forEachComponent<Canvas>(g, [&](const Canvas& c) { enabled = enabled && c.enabled(); });
  return enabled;
}

// `event` may combine several flags, and one match is enough; the hover test asks for click or
// down this way.
bool handles(Component& c, std::uint32_t event) {
  auto* h = dynamic_cast<PointerHandler*>(&c);
  return h && c.isActiveAndEnabled() && (h->pointerEvents() & event);
}

// The hit object or its nearest parent with a handler for `event`.
GameObject* receiverOf(GameObject* hit, std::uint32_t event) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (!c->isDestroyed() && handles(*c, event)) return &t->gameObject();
  return nullptr;
}

Ref<GameObject> refOf(GameObject* g) { return g ? g->selfRef() : Ref<GameObject>(); }

// Every handler of `event` on `target`. A handler may add components or objects; those
// wait for the next event.
void deliver(GameObject* target, std::uint32_t event, const PointerEvent& e) {
  if (!target || target->isDestroyed()) return;
  // The count is fixed before the first handler runs, and the component is looked up by index on
  // each pass because a handler that adds one may move the container's storage.
  const size_t n = target->components().size();
  for (size_t i = 0; i < n; ++i) {
    Component& c = *target->components()[i];
    if (c.isDestroyed() || !handles(c, event)) continue;
    auto* h = dynamic_cast<PointerHandler*>(&c);
    // Takes exactly one flag: a combined mask would pass the test above but match no case.
    switch (event) {
      case kPointerDown:
        h->onPointerDown(e);
        break;
      case kPointerUp:
        h->onPointerUp(e);
        break;
      case kPointerDrag:
        h->onDrag(e);
        break;
      case kPointerClick:
        h->onPointerClick(e);
        break;
    }
  }
}

glm::vec4 fade(glm::vec4 colour, float alpha) {
  colour.a *= alpha;
  return colour;
}

}  // namespace

UiEventSystem::UiEventSystem(Scene& scene) : scene_(scene) {}

void UiEventSystem::injectPointer(PointerAction action, int id, Vec2 position) {
  injected_.push_back({action, id, position});
}

std::string UiEventSystem::injectPointer(std::string_view action, int id, Vec2 position) {
  static const std::pair<std::string_view, PointerAction> kActions[] = {
      {"down", PointerAction::Down}, {"up", PointerAction::Up}, {"drag", PointerAction::Drag}};
  for (auto& [name, a] : kActions)
    if (action == name) {
      injectPointer(a, id, position);
      return {};
    }
  return "unknown pointer action \"" + std::string(action) + "\" (expected down, up or drag)";
}

// ---- the UI tree in draw order ----

// The canvases not inside another canvas, in draw order, from the canvases the scene has
// created (kept by canvasCreated / canvasDestroyed): a scene of thousands of objects that
// are not UI costs nothing here. Rechecked at each stage's start (not per pointer event).
void UiEventSystem::findRootCanvases() {
  roots_.clear();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i];
    GameObject& g = canvas->gameObject();
    if (canvas->isDestroyed() || g.isDestroyed()) continue;
    Transform* p = g.transform().parent();
    // The walk of the outer canvas reaches this one, so listing it as a root too would draw it
    // twice.
    if (p && canvasOf(p->gameObject())) continue;  // drawn with its outer canvas
    roots_.push_back({canvas->sortOrder, i, &g});
  }
  // Sort order, then creation order: a stable sort, but std::stable_sort takes a heap buffer.
  std::sort(roots_.begin(), roots_.end(), [](const RootCanvas& a, const RootCanvas& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.created < b.created;
  });
  rootCanvases_.clear();
  // Kept as Ref because the list is used throughout the stage, while handlers may destroy a
  // canvas.
  for (const RootCanvas& r : roots_) rootCanvases_.push_back(r.object->selfRef());
}

void UiEventSystem::canvasCreated(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiEventSystem::canvasDestroyed(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

void UiEventSystem::collectElements(std::vector<Element>& out) {
  out.clear();
  for (auto& root : rootCanvases_) {
    GameObject* g = root.get();
    // collect looks only at each object's own active flag, so inactive parents above the root have
    // to be caught here.
    if (!g || g->isDestroyed() || !g->activeInHierarchy()) continue;
    GroupState above;
    // A root canvas may sit under plain objects that carry display groups; their combined state is
    // where its walk starts.
    if (Transform* p = g->transform().parent()) above = effectiveGroup(p->gameObject());
    collect(*g, above, out);
  }
}

void UiEventSystem::collect(GameObject& g, GroupState group, std::vector<Element>& out) {
  if (!g.activeSelf() || g.isDestroyed() || !canvasEnabled(g)) return;
  // `group` is this call's own copy, so changes reach the children but not the siblings. Alphas
  // multiply: 0.5 inside 0.5 gives 0.25.
  forEachComponent<CanvasGroup>(g, [&group](const CanvasGroup& cg) {
    if (!cg.enabled()) return;
    group.alpha *= std::clamp(cg.alpha, 0.0f, 1.0f);
    group.interactable = group.interactable && cg.interactable;
    group.blocksRaycasts = group.blocksRaycasts && cg.blocksRaycasts;
  });
  // Added before its children, which puts a parent behind them in the back-to-front order.
  out.push_back({&g, group});
  const size_t n = g.transform().childCount();
  for (size_t i = 0; i < n; ++i) collect(g.transform().child(i)->gameObject(), group, out);
}

GameObject* UiEventSystem::raycast(Vec2 position) {
  // Within beginFrame the roots were found at its start; a call from elsewhere cannot rely on them
  // still being right.
  if (!inStage_) findRootCanvases();
  collectElements(raycastElements_);
  // Walks from front to back. An element that fails any of the tests lets the pointer through to
  // what lies behind it.
  for (auto it = raycastElements_.rbegin(); it != raycastElements_.rend(); ++it)
    if (it->group.blocksRaycasts && isRaycastTarget(*it->object) &&
        uiRect(*it->object).contains(position))
      return it->object;
  return nullptr;
}

// Each root canvas takes its scale for the screen; anchors then work in its units.
void UiEventSystem::layout() {
  const Screen s = screenOf(scene_.engine());
  const Vec2 size(static_cast<float>(s.width), static_cast<float>(s.height));
  for (auto& root : rootCanvases_) {
    GameObject* g = root.get();
    if (!g || g->isDestroyed() || !g->activeInHierarchy()) continue;
    float scale = 1;
    if (const Canvas* canvas = g->getComponent<Canvas>(); canvas && canvas->scaleWithScreen) {
      scale = canvas->scaleFor(s);
      g->transform().setLocalScale(Vec3(scale, scale, 1));
    }
    // Anchors work in canvas units: a 1920 x 1080 screen at scale 1.5 is 1280 x 720 units. Without
    // scaleWithScreen a unit is a pixel and the object's own scale is left alone.
    const Vec2 units = size / scale;
    elements_.clear();
    // Only the objects matter for layout, so the walk starts from a default group state.
    collect(*g, GroupState{}, elements_);
    for (const Element& e : elements_)
      forEachComponent<RectPlacement>(*e.object,
                                      [units](RectPlacement& p) { p.applyAnchor(units); });
  }
}

// ---- the frame ----

void UiEventSystem::beginFrame() {
  findRootCanvases();
  inStage_ = true;
  gui_.beginFrame(static_cast<float>(screenOf(scene_.engine()).height));
  if (!buttonSpriteLooked_) {
    // Set before the lookup, so it happens once even when there is no such sprite.
    buttonSpriteLooked_ = true;
    gui_.buttonSprite = scene_.engine().assets.get<Sprite>("button");
  }
  // Closed before the pointer events are taken, or a control that has been disabled would still
  // swallow the next press.
  if (openDropdown_ && !openDropdown_->isInteractable()) openDropdown_.reset();
  layout();
  readDevices();
  // Events injected by the handlers wait in injected_ for the next frame.
  dispatching_.swap(injected_);
  for (const Injected& e : dispatching_) dispatch(e.action, e.id, e.position);
  dispatching_.clear();
  inStage_ = false;
}

void UiEventSystem::readDevices() {
  Input* in = scene_.engine().find<Input>();
  if (!in) return;
  const Mouse& m = in->mouse;
  const Vec2 p = m.position();
  // The release comes before the press, so a frame with both ends the old press first. A button
  // pressed and released within one frame is not yet mouseDown_ here: it goes down below, and the
  // next frame ends it because the button is no longer held.
  if (mouseDown_ && (m.wentUp(0) || !m.held(0))) {
    mouseDown_ = false;
    pointerUp(kMousePointerId, p);
  }
  if (m.wentDown(0)) {
    mouseDown_ = true;
    pointerDown(kMousePointerId, p);
  } else if (mouseDown_ && m.movement() != Vec2(0.0f)) {
    pointerDrag(kMousePointerId, p);
  }
  // What the mouse hovers over, once a mouse has shown itself by moving.
  mouseSeen_ = mouseSeen_ || m.movement() != Vec2(0.0f);
  // Nothing is hovered while the button is held; the pressed control shows its own tint then.
  hovered_ = mouseSeen_ && !mouseDown_ ? refOf(receiverOf(raycast(p), kPointerClick | kPointerDown))
                                       : Ref<GameObject>();
  for (const Touch& t : in->touches.list()) {
    switch (t.phase) {
      case TouchPhase::Began:
        pointerDown(t.id, t.position);
        break;
      case TouchPhase::Moved:
        pointerDrag(t.id, t.position);
        break;
      case TouchPhase::Ended:
        pointerUp(t.id, t.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
}

void UiEventSystem::dispatch(PointerAction action, int id, Vec2 position) {
  switch (action) {
    case PointerAction::Down:
      pointerDown(id, position);
      break;
    case PointerAction::Drag:
      pointerDrag(id, position);
      break;
    case PointerAction::Up:
      pointerUp(id, position);
      break;
  }
}

void UiEventSystem::pointerDown(int id, Vec2 position) {
  // Ends the old press without a click, so its down receiver still gets its up before the record
  // is replaced.
  if (pointers_.count(id)) pointerUp(id, pointers_[id].lastPosition, false);  // a lost up
  PointerState st;
  st.pressPosition = st.lastPosition = position;
  if (Dropdown* list = openDropdown_.get()) {
    // An open list takes the press: an option, or anywhere else to close it.
    st.onList = true;
    st.list = openDropdown_;
    st.listOption = list->optionAt(position);
    // This includes a press on the dropdown itself. The record is still stored with onList set, so
    // the release is swallowed and does not open the list again.
    if (st.listOption < 0) closeDropdown();
    pointers_[id] = st;
    return;
  }
  // One hit test serves all three receivers, which may differ: a button inside a draggable panel
  // can take the click while the panel takes the drag.
  GameObject* hit = raycast(position);
  GameObject* down = receiverOf(hit, kPointerDown);
  st.downTarget = refOf(down);
  st.dragTarget = refOf(receiverOf(hit, kPointerDrag));
  st.clickTarget = refOf(receiverOf(hit, kPointerClick));
  // Stored before the handler runs, so isPointerDown already answers true inside it.
  pointers_[id] = st;
  deliver(down, kPointerDown, PointerEvent{id, position, Vec2(0.0f), position});
}

void UiEventSystem::pointerDrag(int id, Vec2 position) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& st = it->second;
  // Built before lastPosition moves on, as the step is measured from the previous event: a press
  // at x 10 dragged to 14 and then 20 gives steps of 4 and 6.
  const PointerEvent e{id, position, position - st.lastPosition, st.pressPosition};
  st.lastPosition = position;
  if (!st.list) deliver(st.dragTarget.get(), kPointerDrag, e);
}

void UiEventSystem::pointerUp(int id, Vec2 position, bool mayClick) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied, then erased before any handler runs, so handlers see the pointer as up and cannot
  // disturb the state used below.
  const PointerState st = it->second;
  pointers_.erase(it);
  const PointerEvent e{id, position, position - st.lastPosition, st.pressPosition};
  if (st.onList) {
    Dropdown* list = st.list.get();
    // Selects only when the release is on the option that was pressed. Sliding off it leaves the
    // list open and the value as it was.
    if (list && st.listOption >= 0 && list->optionAt(position) == st.listOption) {
      // Closed before setValue, so a list that a binding opens is not closed again here.
      closeDropdown();
      list->setValue(st.listOption);
    }
    return;
  }
  // Reached only by presses that no open list took, so the immediate-mode GUI does not see clicks
  // meant for the list.
  gui_.addRelease(st.pressPosition, position);
  deliver(st.downTarget.get(), kPointerUp, e);
  // Hit-tested again after the up handlers, so their changes count. Receivers are compared, not
  // hit objects: pressing a button's label and releasing on its background is still a click.
  if (GameObject* click = st.clickTarget.get(); click && mayClick)
    if (receiverOf(raycast(position), kPointerClick) == click) deliver(click, kPointerClick, e);
}

void UiEventSystem::openDropdown(Dropdown& dropdown) {
  // There is one slot, so opening another dropdown replaces the list that was open.
  if (openDropdown_.get() == &dropdown)
    openDropdown_.reset();
  else
    openDropdown_ = dropdown.selfRef<Dropdown>();
}

void UiEventSystem::drawGui() {
  // The roots are found again because the scene may have changed since beginFrame.
  findRootCanvases();
  collectElements(elements_);
  for (const Element& e : elements_)
    forEachComponent<Selectable>(*e.object, [](Selectable& s) { s.refreshVisuals(); });
}

// ---- drawing ----

// Pressed controls darken and the one under the mouse brightens, so every button answers.
float UiEventSystem::feedbackTint(const GameObject& object) const {
  // An object without a Selectable counts as interactive; with several, each has to be
  // interactable.
  auto interactive = [&object] {
    bool ok = true;
    for (auto& c : object.components())
      if (auto* s = dynamic_cast<const Selectable*>(c.get())) ok = ok && s->isInteractable();
    return ok;
  };
  // Any pointer holding the object is enough, and pressed wins over hovered.
  for (const auto& [id, st] : pointers_)
    if ((st.downTarget.get() == &object || st.clickTarget.get() == &object) && interactive())
      return kPressedTint;
  if (hovered_.get() == &object && interactive()) return kHoverTint;
  return 1.0f;
}

// Text scales with its canvas like everything else drawn there, but not below a size that
// can still be read.
int UiEventSystem::drawnFontSize(const Text& text, const GameObject& object) {
  const float scale = std::abs(object.transform().lossyScale().y);
  const int scaled = static_cast<int>(std::lround(text.fontSize * scale));
  // The floor is kSmallestFontSize or the text's own size if smaller: size 24 at scale 0.25 would
  // be 6 and is drawn at 10, while size 8 at 0.5 stays at 8.
  return std::max(std::min(text.fontSize, kSmallestFontSize), scaled);
}

const std::vector<UiEventSystem::Element>& UiEventSystem::elementsInDrawOrder() {
  findRootCanvases();
  collectElements(elements_);
  return elements_;
}

const UiDrawList& UiEventSystem::buildDrawList() {
  findRootCanvases();
  collectElements(elements_);
  drawList_.clear();
  for (const Element& e : elements_) {
    // Alpha 0 only hides: raycast looks at blocksRaycasts, not alpha, so a faded group can still
    // take the pointer.
    if (e.group.alpha <= 0) continue;
    const Rect rect = uiRect(*e.object);
    // Component order is draw order within an object, so a label listed after an image appears on
    // top of it.
    for (auto& c : e.object->components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      if (auto* image = componentAs<Image>(c.get())) {
        glm::vec4 colour =
            image->colour * (image->sprite ? image->sprite->colour : glm::vec4(1.0f));
        colour.a *= e.group.alpha;
        // The tint changes the colour but not the alpha, and stops at 1: under the hover tint 0.4
        // becomes 0.5 and 0.9 becomes 1. Text is not tinted.
        if (const float tint = feedbackTint(*e.object); tint != 1.0f)
          colour = glm::vec4(glm::min(glm::vec3(colour) * tint, glm::vec3(1.0f)), colour.a);
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        // Written as a negated test so that a NaN alpha or fill is skipped as well.
        if (!(colour.a > 0 && fill > 0)) continue;
        UiDrawItem& item = drawList_.add();
        item.rect = rect;
        item.sprite = image->sprite;
        item.colour = colour;
        item.fillAmount = fill;
        item.radialFill = image->radialFill;
      } else if (auto* text = componentAs<Text>(c.get()); text && !text->text.empty()) {
        const glm::vec4 colour = fade(text->colour, e.group.alpha);
        if (!(colour.a > 0)) continue;
        UiDrawItem& item = drawList_.add();
        item.kind = UiDrawItem::Kind::Text;
        item.rect = rect;
        item.colour = colour;
        item.text = text->text;  // into last frame's buffer
        item.fontSize = drawnFontSize(*text, *e.object);
        item.alignment = text->alignment;
      }
    }
  }
  // An open list covers the canvases, and the immediate-mode GUI covers both.
  appendDropdownItems();
  for (const UiDrawItem& item : gui_.items()) drawList_.add(item);
  return drawList_.list();
}

void UiEventSystem::appendDropdownItems() {
  Dropdown* list = openDropdown_.get();
  if (!list) return;
  for (int i = 0; i < static_cast<int>(list->options.size()); ++i) {
    UiDrawItem& back = drawList_.add();
    // The same rectangle optionAt tests, so the row seen is the row picked.
    back.rect = list->optionRect(i);
    back.sprite = list->optionSprite;
    back.colour = i == list->value ? glm::vec4(0.25f, 0.4f, 0.6f, 0.95f)
                                   : glm::vec4(0.12f, 0.14f, 0.18f, 0.95f);
    const Rect rect = back.rect;  // `back` may move when the list grows
    UiDrawItem& label = drawList_.add();
    label.kind = UiDrawItem::Kind::Text;
    label.rect = rect;
    label.text = list->options[i];
    // Half the row height but at least 10: a row of 40 gives 20, a row of 16 gives 10 instead of
    // 8.
    label.fontSize = static_cast<int>(std::max(10.0f, rect.height * 0.5f));
  }
}

}  // namespace sky
