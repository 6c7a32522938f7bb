// A component that records the order of its callbacks, for the lifecycle tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace sky::test {

// Recorder components append their lifecycle callbacks to one program-wide list as "id:callback",
// so a test can check the order across objects. TestWorld sets up the engine and empties the list;
// spawn() then adds recorders and frame() steps them.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
  SKY_COMPONENT(Recorder)
 public:
  std::string id;  // defaults to the object name
  int value = 0;
  Ref<GameObject> target;
  void describe(Fields& f) override {
    Component::describe(f);
    f.field("id", id);
    f.field("value", value);
    f.field("target", target);
    f.op("Poke", this, &Recorder::Poke);
  }
  void Poke() { log("Poke"); }
  void onCreate() override { log("create"); }
  void onEnable() override { log("enable"); }
  void onDisable() override { log("disable"); }
  void onFirstRun() override { log("firstRun"); }
  void onPhysicsStep() override { log("physics"); }
  void onFrame() override { log("frame"); }
  void onAfterUpdate() override { log("after"); }
  void onDestroy() override { log("destroy"); }
  void log(const char* what) {
    journal().push_back((id.empty() ? gameObject().name() : id) + ":" + what);
  }
};

// An engine with one activated empty scene and the recorder registered.
struct TestWorld {
  // Must stay above engine, whose initializer uses it: members are built in declaration order and
  // destroyed in reverse.
  Log log;
  Engine engine{log};
  TestWorld() {
    engine.registry.add<Recorder>();
    engine.tags.add("Player");
    engine.switchScene(engine.createScene("test"));
    // The journal outlives each world, so entries of an earlier test would otherwise remain.
    journal().clear();
  }
  Scene& scene() { return engine.scene(); }
  Recorder* spawn(const std::string& id, Transform* parent = nullptr) {
    auto* g = scene().createObject(id, parent);
    auto* r = g->addComponent<Recorder>();
    // A callback run inside addComponent logs before this assignment; the object name, equal to
    // id, gives it the same prefix.
    r->id = id;
    return r;
  }
  void frame(double dt = 0.02) { engine.stepFrame(dt); }
};

}  // namespace sky::test
