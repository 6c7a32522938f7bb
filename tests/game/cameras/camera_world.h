// A world for the camera tests: the project's tags and layers, the real camera templates
// of content/templates, the UI, helicopter and camera components, and a scene built from
// JSON text, with input and a data folder of its own. No physics and no GPU: cameras follow
// whatever moves the helicopter's transform, and pictures read back black.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/environment.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_loader.h"
#include "engine/storage/data_folder.h"
#include "engine/ui/ui_module.h"
#include "game/cameras/camera_registry.h"
#include "game/cameras/player_camera.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_registry.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/temp_folder.h"

namespace sky::test {

inline std::string contentDir() { return contentFolder(); }

struct CameraWorld {
  Log log;
  Engine engine{log};
  SceneLoader loader{engine, contentDir()};
  Input input;
  sky::testing::TempFolder folder;
  DataFolder data{folder.path()};

  explicit CameraWorld(const std::string& sceneJson) {
    reset();
    engine.provide<Input>(&input);
    engine.provide<DataFolder>(&data);
    registerUiComponents(engine.registry);
    registerRenderComponents(engine.registry);
    registerHelicopterComponents(engine);
    registerCameraComponents(engine);
    const std::string err = loader.loadProject();
    EXPECT_EQ(err, "");
    std::string error;
    auto s = loader.buildFromText(sceneJson, "test.json", "test", error);
    EXPECT_TRUE(s) << error;
    if (s) engine.switchScene(std::move(s));
    if (engine.hasScene())
      scene().createObject("Layers")->addComponent<Layers>();  // the level's layer indices
  }
  ~CameraWorld() { reset(); }
  static void reset() { test::resetClassWideFields(); }

  Scene& scene() { return engine.scene(); }
  // Input given before a frame is that frame's; its edges are cleared after it.
  void frame(double dt = 0.02) {
    engine.stepFrame(dt);
    input.beginFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  GameObject* object(const std::string& name) { return scene().findByName(name); }
  // Also an inactive one (a snapshot camera between pictures).
  GameObject* anyObject(const std::string& name) {
    for (auto& o : scene().objects())
      if (o->name() == name && !o->isTemplate()) return o.get();
    return nullptr;
  }
  // Every live object tagged "MainCamera".
  std::vector<GameObject*> mainCameras() {
    std::vector<GameObject*> out;
    for (GameObject* g : scene().findAllWithTag(Tags::MAIN_CAMERA))
      if (!g->isDestroyed()) out.push_back(g);
    return out;
  }
};

}  // namespace sky::test
