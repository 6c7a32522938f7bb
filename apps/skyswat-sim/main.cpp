// skyswat-sim: runs a scene headlessly and prints a trace as JSON lines.
//
//   skyswat-sim --scene NAME [--seed N] [--dt SECONDS] (--frames N | --seconds S)
//               [--script FILE] [--data-dir DIR] [--content DIR] [--resolution WxH]
//               [--trace SPEC]... [--trace-every N] [--screenshot FRAME:PATH]...
//
// Exit 0 on success; 2 with a one-line error on stderr for bad arguments, an unknown
// scene, a bad scene file, a bad script or a screenshot that could not be written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/scene/scene_loader.h"

#ifdef SKY_HAS_GAME
#include "game/game_registry.h"
#endif

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "skyswat-sim: " << message << "\n";
  std::exit(2);
}

const char* kUsage =
    "usage: skyswat-sim --scene NAME [--seed N] [--dt SECONDS] (--frames N | --seconds S)\n"
    "                   [--script FILE] [--data-dir DIR] [--content DIR] [--resolution WxH]\n"
    "                   [--trace SPEC]... [--trace-every N]\n";

long parseLong(const std::string& flag, const std::string& v, long min) {
  char* end = nullptr;
  errno = 0;
  const long x = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end || errno || x < min)
    fail(flag + ": expected an integer >= " + std::to_string(min) + ", got \"" + v + "\"");
  return x;
}

// A number of seconds between `min` and `max`: a frame time below 1e-4 s would make an
// endless run of frames, one above 1 s is no frame at all.
double parseSeconds(const std::string& flag, const std::string& v, double min, double max) {
  char* end = nullptr;
  const double x = std::strtod(v.c_str(), &end);
  if (v.empty() || *end || !std::isfinite(x) || x < min || x > max) {
    char range[64];
    std::snprintf(range, sizeof range, "between %g and %g", min, max);
    fail(flag + ": expected a number of seconds " + range + ", got \"" + v + "\"");
  }
  return x;
}

constexpr double kMinDt = 1e-4, kMaxDt = 1.0;
constexpr double kMaxSeconds = 1e6;  // about eleven days of play

}  // namespace

int main(int argc, char** argv) {
  sky::AppOptions app;
  sky::SimOptions sim;
  std::string scriptFile;
  std::vector<std::string> traces;
  double seconds = -1;
  bool haveFrames = false;
  std::vector<std::pair<long, std::string>> screenshots;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) fail(a + ": missing value");
      return args[++i];
    };
    if (a == "--scene")
      sim.scene = value();
    else if (a == "--seed")
      app.seed = static_cast<uint64_t>(parseLong(a, value(), 0));
    else if (a == "--dt")
      sim.dt = parseSeconds(a, value(), kMinDt, kMaxDt);
    else if (a == "--frames")
      sim.frames = parseLong(a, value(), 1), haveFrames = true;
    else if (a == "--seconds")
      seconds = parseSeconds(a, value(), kMinDt, kMaxSeconds);
    else if (a == "--script")
      scriptFile = value();
    else if (a == "--data-dir")
      app.dataDir = value();
    else if (a == "--content")
      app.contentDir = value();
    else if (a == "--trace")
      traces.push_back(value());
    else if (a == "--trace-every")
      sim.traceEvery = parseLong(a, value(), 1);
    else if (a == "--resolution") {
      const std::string v = value();
      if (!sky::parseResolution(v, 16, 16, app.width, app.height))
        fail("--resolution: expected WxH, got \"" + v + "\"");
    } else if (a == "--screenshot") {
      const std::string v = value();
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        fail("--screenshot: expected FRAME:PATH");
      const std::string path = v.substr(colon + 1);
      // A missing folder is found now, not after a long run.
      const auto folder = std::filesystem::path(path).parent_path();
      std::error_code ec;
      if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        fail("--screenshot: folder \"" + folder.string() + "\" does not exist");
      screenshots.push_back({parseLong(a, v.substr(0, colon), 0), path});
    } else {
      fail("unknown argument \"" + a + "\" (see --help)");
    }
  }
  if (sim.scene.empty()) fail("--scene NAME is required");
  if (haveFrames == (seconds > 0)) fail("give exactly one of --frames N or --seconds S");
  if (seconds > 0) sim.frames = std::max(1L, std::lround(seconds / sim.dt));
  for (auto& t : traces) {
    sky::Probe p;
    std::string err;
    if (!sky::Probe::parse(t, p, err)) fail("--trace: " + err);
    sim.trace.push_back(p);
  }
  if (!scriptFile.empty()) {
    sky::Json script;
    std::string err;
    sky::ContentLimits limits;
    if (!sky::readJsonFile(scriptFile, script, err, limits)) fail("--script: " + err);
    if (!sky::parseScript(script, sim.script, err)) fail("--script " + scriptFile + ": " + err);
  }

#ifdef SKY_HAS_GAME
  app.registerGame = sky::registerGame;
#endif
  // Pictures need the renderer: an off-screen window on llvmpipe, no display needed.
  app.gpu = !screenshots.empty();
  sky::App application(app);
  sky::SimRunner runner(application, std::cout);
  // From here on errors return, so the app closes its devices and stores cleanly.
  auto error = [](const std::string& message) {
    std::cout.flush();
    std::cerr << "skyswat-sim: " << message << "\n";
    return 2;
  };
  if (auto err = application.start(sim.scene); !err.empty()) return error(err);
  std::string screenshotError;
  if (!screenshots.empty()) {
    sim.afterFrame = [&](long frame) {
      for (auto& [f, path] : screenshots)
        if (f == frame && screenshotError.empty()) {
          auto err = application.screenshot(path);
          if (!err.empty()) screenshotError = "screenshot " + path + ": " + err;
        }
    };
  }
  if (auto err = runner.run(sim); !err.empty()) return error(err);
  if (!screenshotError.empty()) return error(screenshotError);
  std::cout.flush();
  return 0;
}
