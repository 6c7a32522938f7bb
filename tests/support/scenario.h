// Whole-game scenarios for tests: a scene, a seed, a script and the values to trace, run
// through the same SimRunner as skyswat-sim, with a fresh data folder per scenario.
#pragma once

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/game_registry.h"
#include "tests/support/temp_folder.h"

namespace sky::test {

// A data folder of its own for one or more runs, removed afterwards.
using TempDataDir = sky::testing::TempFolder;

struct ScenarioResult {
  std::string error;              // start or script failure; empty when the run completed
  std::vector<Json> frames;       // the {"frame","time","values"} lines
  std::vector<std::string> logs;  // every log message
  // The value of `spec` after frame `frame` (null when not traced).
  Json at(long frame, const std::string& spec) const {
    for (auto& f : frames)
      if (f["frame"] == frame) return f["values"].value(spec, Json());
    return nullptr;
  }
  Json last(const std::string& spec) const {
    return frames.empty() ? Json() : frames.back()["values"].value(spec, Json());
  }
  bool logged(const std::string& fragment) const {
    for (auto& l : logs)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
};

struct Scenario {
  std::string scene = "scene_01";
  std::string dataDir;  // empty: a fresh one for this run
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  long frames = 60;
  Json script = Json::array();
  std::vector<std::string> trace;
  bool loopbackAudio = false;                        // see AppOptions::loopbackAudio
  std::function<void(App&, long frame)> afterFrame;  // after each frame is stepped

  ScenarioResult run() const {
    TempDataDir temp;
    AppOptions options;
    options.dataDir = dataDir.empty() ? temp.path() : dataDir;
    options.seed = seed;
    options.registerGame = registerGame;
    options.loopbackAudio = loopbackAudio;
    App app(options);
    std::stringstream out;
    ScenarioResult r;
    SimRunner runner(app, out);
    SimOptions sim;
    sim.scene = scene;
    sim.dt = dt;
    sim.frames = frames;
    if (afterFrame) sim.afterFrame = [&](long frame) { afterFrame(app, frame); };
    std::string err;
    if (!parseScript(script, sim.script, err)) {
      r.error = err;
      return r;
    }
    for (auto& t : trace) {
      Probe p;
      if (!Probe::parse(t, p, err)) {
        r.error = err;
        return r;
      }
      sim.trace.push_back(p);
    }
    r.error = app.start(scene);
    if (r.error.empty()) r.error = runner.run(sim);
    std::string line;
    while (std::getline(out, line)) {
      Json j = Json::parse(line, nullptr, false);
      if (j.contains("values")) r.frames.push_back(j);
      if (j.contains("log")) r.logs.push_back(j["log"]);
    }
    return r;
  }
};

}  // namespace sky::test
