// A test world for the UI: an engine with Input and Screen services, the UI installed, one
// activated scene, and builders for canvases and boxes. Pointer events go in through the
// event system's injection queue or through Input, then one frame runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_module.h"

namespace sky::test {

// Records the pointer events it gets: "down 1 (100,100)".
class Probe : public Component, public PointerHandler {
  SKY_COMPONENT(Probe)
 public:
  std::vector<std::string> events;
  PointerEvent last;
  std::uint32_t pointerEvents() const override {
    return kPointerDown | kPointerUp | kPointerDrag | kPointerClick;
  }
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    last = e;
    events.push_back(std::string(what) + " " + std::to_string(e.id) + " (" +
                     std::to_string(static_cast<int>(e.position.x)) + "," +
                     std::to_string(static_cast<int>(e.position.y)) + ")");
  }
};

// What bindings call: it keeps a journal of calls.
class Target : public Component {
  SKY_COMPONENT(Target)
 public:
  std::vector<std::string> calls;
  void describe(Fields& f) override {
    Component::describe(f);
    f.op("Hit", this, &Target::Hit);
    f.op("SetLevel", this, &Target::SetLevel);
    f.op("SetFlag", this, &Target::SetFlag);
    f.op("Pick", this, &Target::Pick);
  }
  void Hit() { calls.push_back("Hit"); }
  void SetLevel(float v) { calls.push_back("SetLevel " + std::to_string(v)); }
  void SetFlag(bool on) { calls.push_back(on ? "SetFlag on" : "SetFlag off"); }
  void Pick(int i) { calls.push_back("Pick " + std::to_string(i)); }
};

struct UiWorld {
  Log log;
  Engine engine{log};
  Input input;
  Screen screen;

  UiWorld() {
    engine.provide<Input>(&input);
    engine.provide<Screen>(&screen);
    installUi(engine);
    engine.registry.add<Probe>();
    engine.registry.add<Target>();
    engine.switchScene(engine.createScene("ui"));
  }
  Scene& scene() { return engine.scene(); }
  UiEventSystem& ui() { return *scene().system<UiEventSystem>(); }

  GameObject* canvas(const std::string& name, int sortOrder = 0) {
    GameObject* g = scene().createObject(name);
    g->addComponent<Canvas>()->sortOrder = sortOrder;
    return g;
  }
  // An object with an Image of `size` pixels centred on `position` (world pixels).
  GameObject* box(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
    GameObject* g = scene().createObject(name, &parent->transform());
    g->transform().setPosition(Vec3(position, 0.0f));
    g->addComponent<RectPlacement>()->size = size;
    g->addComponent<Image>();
    return g;
  }
  // One frame; `feed` plays the platform backend, after Input's start of frame.
  void frame(const std::function<void(Input&)>& feed = {}) {
    input.beginFrame();
    if (feed) feed(input);
    engine.stepFrame(0.02);
  }
  void pointer(PointerAction action, int id, Vec2 position) {
    ui().injectPointer(action, id, position);
    frame();
  }
  void tap(Vec2 position, int id = 1) {
    pointer(PointerAction::Down, id, position);
    pointer(PointerAction::Up, id, position);
  }
};

// A binding from `source` to the Target on `target`.
inline UiBinding bind(GameObject* target, std::string op, Json arg = nullptr) {
  return UiBinding{target->selfRef(), "Target", std::move(op), std::move(arg)};
}

}  // namespace sky::test
