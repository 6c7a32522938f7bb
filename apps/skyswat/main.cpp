// skyswat: the game in a window.
//
//   skyswat [--windowed | --fullscreen] [--resolution WxH] [--scene NAME]
//           [--data-dir DIR] [--log-file PATH] [--seed N] [--services URL|embedded|none]
//           [--ui-layout PATH] [--help] [--version]
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/app/app.h"
#include "engine/app/sdl_platform.h"
#include "engine/render/render_device.h"
#include "engine/render/render_module.h"
#include "engine/render/window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_report.h"
#include "game/game_registry.h"

namespace {

const char* kUsage =
    "usage: skyswat [--windowed | --fullscreen] [--resolution WxH] [--scene NAME]\n"
    "               [--data-dir DIR] [--log-file PATH] [--seed N]\n"
    "               [--services URL|embedded|none] [--ui-layout PATH] [--help] [--version]\n"
    "Starts at the main menu (Main_Menu); --scene scene_01 goes straight to the level.\n"
    "--services: sign in to a skyswat-services server (http://host:port), keep everything\n"
    "on this machine (embedded, the default) or play without online services (none).\n"
    "--ui-layout: F10 writes the on-screen elements' rectangles to PATH (JSON), for layout\n"
    "checks; without it F10 does nothing.\n"
    "Keys: Space/Left Shift climb and descend, A/D turn, W/S pitch, F fire, T engine,\n"
    "F11 fullscreen, Escape or P pause (at the menu Escape closes a panel). The mouse drags the "
    "on-screen sticks; a game "
    "controller works too.\n";

// Only for the argument loop, before the App exists, because std::exit would skip its destructor.
// Exit status 2 is shared with a scene that fails to start; a missing window gives 1.
[[noreturn]] void usageError(const std::string& message) {
  std::cerr << "skyswat: " << message << "\n" << kUsage;
  std::exit(2);
}

// $XDG_STATE_HOME/skyswat, else ~/.local/state/skyswat.
std::string stateFolder() {
  // Only an absolute path counts: "/tmp/s" gives "/tmp/s/skyswat", while an empty or relative
  // value falls through to HOME.
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/')
    return std::string(x) + "/skyswat";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/state/skyswat";
  // With neither variable usable the folder is relative, so it lands in the current working
  // directory.
  return "skyswat-state";
}

// The current scene's UI as laid out in this frame, for a test that drives the window.
void writeUiLayout(sky::App& app, const std::string& path) {
  // The scene is asked for only once hasScene() holds. No scene and a scene without a UI system
  // both end as null and give the same warning; a failure here is logged and the game goes on.
  auto* ui = app.engine.hasScene() ? app.engine.scene().system<sky::UiEventSystem>() : nullptr;
  const std::string err =
      ui ? sky::writeUiLayoutReport(*ui, app.screen, path) : "no UI in this scene";
  if (err.empty())
    app.log.info("ui layout written to " + path);
  else
    app.log.warning("ui layout: " + err);
}

}  // namespace

int main(int argc, char** argv) {
  sky::AppOptions options;
  options.headless = false;
  options.registerGame = sky::registerGame;
  std::string scene = "Main_Menu";
  std::string logFile;
  std::string uiLayoutFile;
  // The last of --windowed and --fullscreen wins. The toggle callback below captures this variable
  // by reference and keeps it as the window's current mode.
  bool fullscreen = false;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances the loop's index past the value it returns, so each branch calls it once at most.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usageError(a + ": missing value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "skyswat " << SKY_VERSION << "\n";
      return 0;
    } else if (a == "--windowed") {
      fullscreen = false;
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--resolution") {
      const std::string v = value();
      if (!sky::parseResolution(v, 320, 240, options.width, options.height))
        usageError("--resolution: expected WxH (at least 320x240), got \"" + v + "\"");
    } else if (a == "--data-dir") {
      options.dataDir = value();
    } else if (a == "--scene") {
      scene = value();
    } else if (a == "--services") {
      options.services = value();
    } else if (a == "--log-file") {
      logFile = value();
    } else if (a == "--ui-layout") {
      uiLayoutFile = value();
    } else if (a == "--seed") {
      const std::string v = value();
      char* end = nullptr;
      const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      // strtoull stops at the first character that is no digit, so "12a" leaves `*end` at the a
      // and is refused; an empty string would otherwise read as seed 0.
      if (v.empty() || *end) usageError("--seed: expected a number, got \"" + v + "\"");
      options.seed = s;
    } else {
      usageError("unknown argument \"" + a + "\"");
    }
  }

  options.gpu = true;
  options.fullscreen = fullscreen;
  if (logFile.empty()) {
    // The error code form does not throw on a folder that cannot be made, so startup carries on to
    // the App. A path given with --log-file is used as it stands, and no folder is created for it.
    std::error_code ec;
    std::filesystem::create_directories(stateFolder(), ec);
    logFile = stateFolder() + "/skyswat.log";
  }
  options.logFile = logFile;
  options.echoLog = true;
  // The options must be complete by here, as the App is built from them.
  sky::App app(options);
  app.screen.interactive = true;  // a player is in front of this window
  app.log.info("skyswat " SKY_VERSION " starting; log file " + logFile);

  sky::RenderDevice* device = app.render().device();
  // Must be checked before the window is taken from the device, which is dereferenced just below.
  if (!device) {
    std::cerr << "skyswat: no window could be opened (see the log above); try skyswat-sim for a "
                 "headless run\n";
    return 1;
  }
  sky::Window* window = &device->window();

  // Declared after the App, so it is destroyed first, while the input, screen and log it was given
  // still exist.
  sky::SdlPlatform platform(app.input, app.screen, app.log,
                            app.engine.assets.contentDir + "/bindings.json");
  // The game sees the focus leave (its pause panel opens); sound and clock are its business.
  platform.onBackground = [&](bool background) {
    // Only ever raises the flag; coming back to the foreground does not clear it here.
    if (background) app.input.focusLost = true;
  };
  // The sizes passed in are ignored in favour of the drawable's, in pixels: on a high-density
  // display a 1280x720 window may have a 2560x1440 drawable.
  platform.onResize = [&](int, int) {
    const auto d = window->drawableSize();
    app.screen.width = d.x;
    app.screen.height = d.y;
  };
  platform.onToggleFullscreen = [&] {
    fullscreen = !fullscreen;
    window->setFullscreen(fullscreen);
  };
  // The main loop has no poll of its own, so window and input events come in through this hook.
  app.feedInput = [&] {
    const auto ws = window->windowSize();
    const auto ds = window->drawableSize();
    // The last argument is pixels per window unit: 1440 / 720 gives 2.0. A window of zero height
    // gets 1.0 instead of a division by zero.
    platform.poll(ws.x, ws.y, ws.y > 0 ? static_cast<float>(ds.y) / ws.y : 1.0f);
  };

  sky::prepareFirstScene(scene);
  if (auto err = app.start(scene); !err.empty()) {
    std::cerr << "skyswat: " << err << "\n";
    return 2;
  }

  // Read after the scene has started, so loading time does not count in the first frame's dt.
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!platform.quitRequested() && !app.engine.quitRequested()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = (now - last) / freq;
    // Both readings are taken at the top of the loop, so the swap and the delay of one frame are
    // part of the next one's dt and no time is lost.
    last = now;
    app.frame(dt);
    // Comes after app.frame(), so the key state and the rectangles belong to the frame just run.
    if (!uiLayoutFile.empty() && app.input.keyboard.wentDown("F10"))
      writeUiLayout(app, uiLayoutFile);
    window->swap();
    // vsync paces the loop; the frame cap covers drivers that ignore it.
    const int target = app.engine.time.targetFrameRate > 0 ? app.engine.time.targetFrameRate : 120;
    // Measured after the swap, so time spent waiting for vsync shortens the delay. At a target of
    // 60 with 10 ms spent, 6.67 ms remain and the cast cuts them to 6; the fallback of 120 allows
    // 8.33 ms a frame.
    const double spent = (SDL_GetPerformanceCounter() - now) / freq;
    if (spent < 1.0 / target) SDL_Delay(static_cast<Uint32>((1.0 / target - spent) * 1000));
  }
  // The scene goes while the App, its window and the platform are all still alive; those are
  // destroyed when main returns.
  app.engine.unloadScene();
  return 0;
}
