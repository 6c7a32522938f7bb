// The application: builds the Engine and every engine service, registers the engine's
// and the game's components, loads the project tables and the first scene, and steps
// frames. The headless runner and the windowed game both stand on it; the windowed game
// adds its window, renderer and devices through `platform`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/storage/data_folder.h"

namespace sky {

class SettingsStore;
class SceneManager;
class AudioModule;
class RenderModule;
class GameServicesBase;
class NavGeometrySource;
class NavDetailFocus;
class GameServicesPump;

struct AppOptions {
  std::string contentDir;  // empty: see contentFolder (engine/core/environment.h)
  std::string dataDir;     // empty: the user's data folder (see engine/storage)
  // The game-services backend: "embedded", "none" or a server's http:// URL; empty: the
  // environment or the setting decides (see engine/services/make_game_services.h).
  std::string services;
  uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  bool headless = true;
  // Draw pictures: the windowed game, or a headless run that takes screenshots (then the
  // window is an off-screen one on llvmpipe).
  bool gpu = false;
  bool fullscreen = false;
  // Sound is mixed only when the caller renders it from the AudioSystem's loopback device
  // (the sound check records a run this way); otherwise headless runs use the null driver.
  bool loopbackAudio = false;
  // The diagnostic log also goes to this file (appended) and, with echoLog, to stderr.
  std::string logFile;
  bool echoLog = false;
  // Registers the game's components and class-wide fields.
  std::function<void(Engine&)> registerGame;
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Loads the project tables and makes `scene` current. Error text, or empty.
  std::string start(const std::string& scene);
  // One frame of `dt` seconds of real time.
  void frame(double dt);
  // Delivers a pointer event to the current scene's UI ("down", "up", "drag").
  std::string injectPointer(const std::string& kind, int id, float x, float y);
  // Renders the main camera into a PNG file; error text when no renderer is available.
  std::string screenshot(const std::string& path);

  Log log;
  Engine engine{log};
  Input input;
  Screen screen;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<SceneManager> scenes;
  DataFolder data;
  const AppOptions& options() const { return options_; }
  // The renderer; its device() is null when nothing is drawn.
  RenderModule& render() { return *render_; }
  // Run after input.beginFrame() each frame, before the UI dispatches (the runner's script).
  std::function<void()> feedInput;

 private:
  struct InputPoll;
  AppOptions options_;
  std::unique_ptr<InputPoll> inputPoll_;
  std::unique_ptr<AudioModule> audio_;
  std::unique_ptr<RenderModule> render_;
  std::unique_ptr<NavGeometrySource> navSource_;
  std::unique_ptr<NavDetailFocus> navFocus_;
  std::unique_ptr<GameServicesBase> services_;
  std::unique_ptr<GameServicesPump> servicesPump_;
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
};

// "WxH" as both apps' --resolution takes it; false for anything else or a size outside
// min..16384 in either direction.
bool parseResolution(const std::string& text, int minWidth, int minHeight, int& width, int& height);

}  // namespace sky
