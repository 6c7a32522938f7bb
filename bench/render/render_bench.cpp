// Frame cost of the level's world under llvmpipe at 1280x720: the island, the helicopters
// and N extra walking cockroaches (every part a mesh of its own, wings folded away), read
// back once per frame so the
// time includes the rasterising. Counters: fps, draw calls and triangles per frame.
//
//   SDL_VIDEODRIVER=offscreen ./bench_render
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/environment.h"
#include "engine/render/canvas2d.h"
#include "engine/render/model_library.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

#ifdef SKY_BENCH_SCENE
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/render/camera_component.h"
#include "engine/render/lights.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/render_system.h"
#endif

namespace sky {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct BenchWorld {
  Log log;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<RenderTexture> target;
  std::unique_ptr<ModelCatalog> catalog;
  std::unique_ptr<ModelLibrary> library;
  std::unique_ptr<Canvas2D> canvas;
  Material material{"Default"};

  bool open() {
    if (window) return true;
    WindowOptions options;
    options.headless = true;
    window = Window::open(options, log);
    if (!window || !(renderer = Renderer::create(log))) return false;
    target = RenderTexture::create(kWidth, kHeight, 24, log);
    catalog = std::make_unique<ModelCatalog>(contentFolder() + "/models", log);
    library = std::make_unique<ModelLibrary>(*catalog, log);
    canvas = Canvas2D::create(*renderer, log);
    return target && canvas;
  }

  // Every part of `model` placed at `where`, parts at their pivots; parts whose name begins
  // with `hidden` are left out (a walking cockroach has no wings out).
  void add(std::vector<DrawItem>& items, const std::string& model, const glm::mat4& where,
           const std::string& hidden = "") {
    for (const ModelPart& part : catalog->get(model).parts)
      if (hidden.empty() || part.name.rfind(hidden, 0) != 0)
        items.push_back({library->mesh(model, part.name), &material,
                         where * glm::translate(glm::mat4(1.0f), part.pivot)});
  }
};

BenchWorld& world() {
  static BenchWorld& w = *new BenchWorld();  // kept to the end: see tests/engine/render/gl_fixture
  return w;
}

CameraView levelCamera(RenderTexture* target) {
  CameraView camera;
  camera.position = {0, 22, -35};
  camera.rotation = glm::angleAxis(glm::radians(22.0f), glm::vec3(1, 0, 0));
  camera.target = target;
  camera.background = {0.62f, 0.78f, 0.92f, 1.0f};
  return camera;
}

void BM_LevelWithCockroaches(benchmark::State& state) {
  BenchWorld& w = world();
  if (!w.open()) {
    state.SkipWithError("no OpenGL 3.3 context (see the log)");
    return;
  }
  std::vector<DrawItem> items;
  w.add(items, "island", glm::mat4(1.0f));
  w.add(items, "helipad", glm::translate(glm::mat4(1.0f), {0, 2, 0}));
  w.add(items, "heli_light", glm::translate(glm::mat4(1.0f), {0, 2.2f, 0}));
  // A grid of cockroaches over the ground in front of the camera, all in view.
  const int count = static_cast<int>(state.range(0));
  const int columns = 40;
  for (int i = 0; i < count; ++i) {
    float x = (i % columns - columns / 2) * 2.2f, z = 5.0f + (i / columns) * 2.6f;
    glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), {x, 2.0f, z}),
                              glm::radians(i * 37.0f), glm::vec3(0, 1, 0));
    w.add(items, "cockroach", m, "wing");
  }
  CameraView camera = levelCamera(w.target.get());
  Lighting lighting;
  lighting.fogColor = glm::vec3(camera.background);
  for (auto _ : state) {
    w.renderer->beginFrame();
    w.renderer->renderScene(camera, {kWidth, kHeight}, items, lighting);
    benchmark::DoNotOptimize(w.target->read(0, 0, 1, 1, 4));  // waits for the frame
  }
  const RenderStats& stats = w.renderer->stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["instances"] = stats.instances;
}
BENCHMARK(BM_LevelWithCockroaches)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The head-up display alone: two joysticks, buttons, crosshair and a few labels.
void BM_HeadUpDisplay(benchmark::State& state) {
  BenchWorld& w = world();
  if (!w.open()) {
    state.SkipWithError("no OpenGL 3.3 context (see the log)");
    return;
  }
  for (auto _ : state) {
    w.renderer->beginFrame();
    w.canvas->begin({kWidth, kHeight}, w.target.get());
    for (float x : {60.0f, kWidth - 280.0f}) {
      w.canvas->drawSprite(SpriteKind::CircleBase, {x, 60, 220, 220}, {1, 1, 1, 0.8f});
      w.canvas->drawSprite(SpriteKind::Knob, {x + 60, 120, 100, 100}, {1, 1, 1, 0.9f});
    }
    for (int b = 0; b < 4; ++b) {
      ScreenRect r{kWidth - 200.0f, 320.0f + b * 70.0f, 140, 60};
      w.canvas->drawSprite(SpriteKind::Button, r, {0.2f, 0.2f, 0.2f, 0.8f});
      w.canvas->drawTextCentered("Button", r, 24, {1, 1, 1, 1});
    }
    w.canvas->drawSprite(SpriteKind::Crosshair, {kWidth / 2.0f - 40, kHeight / 2.0f - 40, 80, 80},
                         {0.2f, 1, 0.2f, 0.9f});
    w.canvas->drawText("Score: 12500   Level 3", {30, kHeight - 50.0f}, 32, {1, 1, 1, 1});
    w.canvas->end();
    benchmark::DoNotOptimize(w.target->read(0, 0, 1, 1, 4));
  }
  state.counters["draw_calls"] = w.renderer->stats().drawCalls;
}
BENCHMARK(BM_HeadUpDisplay)->UseRealTime()->Unit(benchmark::kMillisecond);

#ifdef SKY_BENCH_SCENE
// The same level through the engine: a scene of MeshRenderers (every cockroach made of
// part objects, as the game's templates make them) drawn by the RenderSystem in the
// frame's render step. Adds what the scene costs: walking the transforms, collecting.
// `quality`: the engine's quality level to draw at; -1 keeps the default one.
void sceneFrames(benchmark::State& state, int count, int quality) {
  Log log;
  Engine engine(log);
  if (quality >= 0) engine.quality.setLevel(quality);
  Screen screen{kWidth, kHeight, false};
  engine.provide<Screen>(&screen);
  RenderOptions options;
  options.gpu = true;
  options.window.headless = true;
  options.contentDir = contentFolder();
  RenderModule module(engine, options);
  if (!module.device()) {
    state.SkipWithError("no OpenGL 3.3 context (see the log)");
    return;
  }
  engine.switchScene(engine.createScene("bench"));
  Scene& scene = engine.scene();
  GameObject* cameraObject = scene.createObject("Main Camera");
  cameraObject->setTag(kMainCameraTag);
  CameraView view = levelCamera(nullptr);
  cameraObject->transform().setPositionAndRotation(view.position, view.rotation);
  cameraObject->addComponent<Camera>();
  // The level's sun, which casts shadows at the levels that have them.
  GameObject* sun = scene.createObject("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<DirectionalLight>();
  auto place = [&](const std::string& model, Vec3 at, float yaw, bool parts) {
    GameObject* object = scene.createObject(model);
    object->transform().setPositionAndRotation(at, glm::angleAxis(glm::radians(yaw), upAxis()));
    auto* renderer = object->addComponent<MeshRenderer>();
    renderer->model = model;
    if (parts) renderer->createPartObjects();
    return object;
  };
  place("island", Vec3(0), 0, false);
  place("helipad", {0, 2, 0}, 0, false);
  place("heli_light", {0, 2.2f, 0}, 0, true);
  for (int i = 0; i < count; ++i) {
    GameObject* roach =
        place("cockroach", {(i % 40 - 20) * 2.2f, 2.0f, 5.0f + (i / 40) * 2.6f}, i * 37.0f, true);
    for (const char* wing : {"body/wing_left", "body/wing_right"})
      if (Transform* t = roach->transform().find(wing)) t->gameObject().setActive(false);
  }
  for (auto _ : state) {
    engine.stepFrame(1.0 / 60.0);
    benchmark::DoNotOptimize(module.device()->screenTarget()->read(0, 0, 1, 1, 4));
  }
  const RenderStats& stats = scene.system<RenderSystem>()->stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = stats.triangles;
  state.counters["shadow_casters"] = stats.shadowCasters;
  engine.unloadScene();
}

void BM_SceneWithCockroaches(benchmark::State& state) {
  sceneFrames(state, static_cast<int>(state.range(0)), -1);
}
BENCHMARK(BM_SceneWithCockroaches)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame of the level with 200 cockroaches at each quality level, lowest first: the
// cost falls from the highest level to the lowest (render scale, multisampling, reach,
// the sun's shadow map).
void BM_SceneAtQualityLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  state.SetLabel(QualitySettings().levels()[level].name);
  sceneFrames(state, 200, level);
}
BENCHMARK(BM_SceneAtQualityLevel)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace sky
