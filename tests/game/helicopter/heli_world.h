// A small world for the helicopter's component tests: an engine with input, the project's
// tags and layers, the helicopter components and a stand-in for the controls panel. No
// physics world: the lift has no body to push, so these tests look at the commands,
// attitude, routines, rotors and sound; the flight itself is in the scenario tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/player_camera_flags.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_registry.h"
#include "tests/support/class_wide_fields.h"

namespace sky::test {

// The fields the flight model reads of the controls panel, by their described names.
class FakeControls : public Component {
 public:
  static constexpr const char* kTypeName = "Controls";
  const char* typeName() const override { return kTypeName; }
  int A = 1, B = 2, C = 3, D = 4, NO = 0, SI = 1;
  int usedControlSetting = 1;
  int isAxisYInverted = 0;
  void describe(Fields& f) override {
    Component::describe(f);
    f.field("A", A);
    f.field("B", B);
    f.field("C", C);
    f.field("D", D);
    f.field("NO", NO);
    f.field("SI", SI);
    f.field("usedControlSetting", usedControlSetting);
    f.field("isAxisYInverted", isAxisYInverted);
  }
};

struct HeliWorld {
  static constexpr double kFrame = 0.02;  // one physics step per frame
  Log log;
  Engine engine{log};
  Input input;
  FakeControls* controls = nullptr;
  csHellicopter* heli = nullptr;

  HeliWorld() {
    test::resetClassWideFields();
    engine.provide<Input>(&input);
    for (const char* tag : {"Player", "ControlsPanel", "AimCameraPoint", "CrossFire",
                            "ThirdPersonCrossFire", "PlayerRespawn", "GameManager"})
      engine.tags.add(tag);
    engine.layers.set(8, Layers::WALKABLE_SURFACE);
    engine.layers.set(14, Layers::THIRD_PERSON_CAMERA);
    registerAudioComponents(engine.registry);
    registerHelicopterComponents(engine);
    engine.switchScene(engine.createScene("test"));
    scene().createObject("Layers")->addComponent<Layers>();  // the level's layer indices
    GameObject* panel = scene().createObject("ControlsPanel");
    panel->setTag(Tags::CONTROLS_PANEL);
    controls = static_cast<FakeControls*>(panel->attach(std::make_unique<FakeControls>()));
  }
  ~HeliWorld() { test::resetClassWideFields(); }

  Scene& scene() { return engine.scene(); }

  // A helicopter with its engine sound and two rotors; `setup` runs before its creation
  // callbacks would read the fields (the object is built inactive, then activated). One
  // frame is stepped: it brings the first run, after which the physics steps begin.
  template <class Setup>
  csHellicopter* spawn(Setup setup) {
    GameObject* g = scene().createObject("Helicopter");
    g->setActive(false);
    g->setTag(Tags::PLAYER);
    GameObject* main = scene().createObject("MainRotor", &g->transform());
    GameObject* tail = scene().createObject("TailRotor", &g->transform());
    g->addComponent<AudioSource>();
    heli = g->addComponent<csHellicopter>();
    heli->MainMotor = {main->selfRef()};
    heli->SubMotor = {tail->selfRef()};
    heli->MainMotorRotateVelocity = 1000;
    heli->SubMotorRotateVelocity = 1500;
    heli->UpDownValue = 2000;
    heli->UpDownVelocity = 0.5f;
    heli->UpKey = "Space";
    heli->DownKey = "LeftShift";
    heli->FrontSpin = "W";
    heli->BackWardSpin = "S";
    heli->LeftTurn = "A";
    heli->RightTurn = "D";
    heli->LeftSpin = "Q";
    heli->RightSpin = "E";
    heli->EngineOnOffKey = "T";
    setup(*heli);
    g->setActive(true);
    frame();
    return heli;
  }
  csHellicopter* spawn() {
    return spawn([](csHellicopter&) {});
  }

  // One frame; input edges of the last frame are cleared first, as the app does.
  void frame(double dt = kFrame) {
    engine.stepFrame(dt);
    input.beginFrame();
  }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  void axis(const char* name, float value) {
    auto it = axes.find(name);
    if (it == axes.end()) {
      VirtualAxis a = input.virtualInput.createAxis(name);
      input.virtualInput.registerAxis(a);
      it = axes.emplace(name, a).first;
    }
    input.virtualInput.setAxisValue(it->second, value);
  }
  std::map<std::string, VirtualAxis> axes;
};

}  // namespace sky::test
