// A world for the camera tests: the project's tags and layers, the real camera templates
// of content/templates, the UI, helicopter and camera components, and a scene built from
// JSON text. No physics: cameras follow whatever moves the helicopter's transform.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_module.h"
#include "game/cameras/camera_registry.h"
#include "game/cameras/player_camera.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_registry.h"

namespace sky::test {

inline std::string contentDir() {
  const char* dir = std::getenv("SKY_CONTENT_DIR");
  return dir && *dir ? dir : "content";
}

struct CameraWorld {
  Log log;
  Engine engine{log};
  SceneLoader loader{engine, contentDir()};

  explicit CameraWorld(const std::string& sceneJson) {
    reset();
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
  }
  ~CameraWorld() { reset(); }
  static void reset() {
    csHellicopter::currentLocation = Vec3(0.0f);
    csHellicopterHealth::isDead = false;
    PlayerCameraFlags::useFixedDeltaTime = true;
  }

  Scene& scene() { return engine.scene(); }
  void frame(double dt = 0.02) { engine.stepFrame(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  GameObject* object(const std::string& name) { return scene().findByName(name); }
  // Every live object tagged "MainCamera".
  std::vector<GameObject*> mainCameras() {
    std::vector<GameObject*> out;
    for (GameObject* g : scene().findAllWithTag(Tags::MAIN_CAMERA))
      if (!g->isDestroyed()) out.push_back(g);
    return out;
  }
};

}  // namespace sky::test
