#include "engine/app/app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/app/camera_focus.h"
#include "engine/app/model_geometry.h"
#include "engine/app/particle_drawing.h"
#include "engine/audio/audio_module.h"
#include "engine/core/environment.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_system.h"
#include "engine/particles/particles_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/game_services_pump.h"
#include "engine/services/make_game_services.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"

namespace sky {

// Input is polled first in every frame: clear last frame's edges, then take new events.
struct App::InputPoll final : EngineSystem {
  App& app;
  explicit InputPoll(App& a) : app(a) {}
  void beginFrame() override {
    app.input.beginFrame();
    if (app.feedInput) app.feedInput();
  }
};

bool parseResolution(const std::string& text, int minWidth, int minHeight, int& width,
                     int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
  if (w < minWidth || h < minHeight || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

App::App(AppOptions options) : options_(std::move(options)) {
  log.setEcho(options_.echoLog);
  if (!options_.logFile.empty() && !log.openFile(options_.logFile))
    log.warning("cannot write the log file " + options_.logFile);
  screen.width = options_.width;
  screen.height = options_.height;
  engine.random.setSeed(options_.seed);
  const std::string content = contentFolder(options_.contentDir, &log);
  engine.assets.contentDir = content;

  data.path = dataFolder(options_.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(data.path, ec);
  settings = std::make_unique<SettingsStore>(settingsPath(data.path), log);
  scenes = std::make_unique<SceneManager>(engine, content);
  scenes->setDeterministic(options_.headless);

  engine.provide<Input>(&input);
  engine.provide<Screen>(&screen);
  engine.provide<SettingsStore>(settings.get());
  engine.provide<SceneManager>(scenes.get());
  engine.provide<DataFolder>(&data);

  inputPoll_ = std::make_unique<InputPoll>(*this);
  engine.addSystem(inputPoll_.get());
  // Game services answer in a later frame than the request: the pump delivers them here.
  services_ = makeGameServices(data.path, log, settings.get(), options_.services);
  servicesPump_ = std::make_unique<GameServicesPump>(*services_);
  engine.provide<GameServices>(services_.get());
  engine.addSystem(servicesPump_.get());
  engine.addSystem(scenes.get());

  // Headless runs mix into OpenAL Soft's null driver, so sources behave as in the game.
  AudioDeviceOptions audio;
  audio.output = options_.loopbackAudio ? AudioOutput::Loopback
                 : options_.headless    ? AudioOutput::Null
                                        : AudioOutput::Default;
  audio_ = std::make_unique<AudioModule>(engine, audio);

  // Per-scene systems are made in this order: UI events, physics, navigation, particles,
  // then the renderer, which draws what the others left.
  installUi(engine);
  installPhysics(engine);
  installNavigation(engine);
  installParticles(engine);
  RenderOptions render;
  render.gpu = options_.gpu;
  render.window.width = options_.width;
  render.window.height = options_.height;
  render.window.fullscreen = options_.fullscreen;
  render.window.headless = options_.headless;
  render.contentDir = content;
  render_ = std::make_unique<RenderModule>(engine, render);
  // Scene setups run in order: by now each new scene has its particles and its renderer.
  engine.addSceneSetup(connectParticlesToRenderer);
  navSource_ = installModelGeometry(engine, render_->models());
  navFocus_ = std::make_unique<MainCameraFocus>();
  engine.provide<NavDetailFocus>(navFocus_.get());
  if (RenderDevice* d = render_->device()) {
    const auto size = d->window().drawableSize();
    screen.width = size.x;
    screen.height = size.y;
    screen.dpi = d->window().displayDpi();
  }
  registerAnimComponents(engine.registry);

  if (options_.registerGame) options_.registerGame(engine);
}

App::~App() {
  // The scene goes before the services its components talk to.
  engine.unloadScene();
  render_.reset();
  navSource_.reset();
  navFocus_.reset();
  audio_.reset();
  servicesPump_.reset();
  services_.reset();
}

std::string App::start(const std::string& scene) {
  if (auto err = scenes->loader().loadProject(); !err.empty()) return err;
  std::string error;
  auto s = scenes->loader().build(scene, error);
  if (!s) return error;
  engine.switchScene(std::move(s));
  return {};
}

void App::frame(double dt) { engine.stepFrame(dt); }

std::string App::injectPointer(const std::string& kind, int id, float x, float y) {
  auto* ui = engine.hasScene() ? engine.scene().system<UiEventSystem>() : nullptr;
  if (!ui) return "no UI event system in this scene";
  return ui->injectPointer(kind, id, Vec2(x, y));
}

}  // namespace sky

namespace sky {
std::string App::screenshot(const std::string& path) { return render_->screenshot(path); }
}  // namespace sky
