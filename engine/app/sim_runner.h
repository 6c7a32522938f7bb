// The headless run: a scene, a seed, a fixed frame time, a script of inputs and a trace
// of chosen values as JSON lines. skyswat-sim is a thin command line over this, and the
// whole-game tests drive it directly.
//
// Script: a JSON array of steps, each with "frame": F (0-based) or "time": T (seconds of
// run time, F x dt) and exactly one action, applied before that frame's input is processed:
//   {"axis": NAME, "value": V}            virtual axis, held until changed
//   {"button": NAME, "state": "down"|"up"} virtual button
//   {"key": NAME, "state": "down"|"up"}
//   {"pointer": "down"|"up"|"drag", "id": I, "x": X, "y": Y}  through the UI event system
//   {"call": "OBJECT:Component.Operation", "args": [...]}  OBJECT: tag=TAG, name=NAME or a
//       name; an object argument is given the same way, an asset argument by asset name
//   {"set": SPEC, "value": V}
// Output lines: {"frame":F,"time":T,"values":{SPEC:value}} every N frames and after the
// last; {"frame":F,"log":"text"} for each log message (those logged before the run, as
// the stores opened, first, as frame 0); {"call":C,"frame":F,"returned":V} for a call of
// an operation that returns a value; finally {"end":true,"frames":F}. Text that is not
// UTF-8 is printed with U+FFFD in place of the bad bytes.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/probe.h"
#include "engine/input/virtual_input.h"

namespace sky {

class App;

struct ScriptStep {
  long frame = -1;
  double time = -1;
  Json action;
  size_t index = 0;
};

// Parses and checks a script; false and `error` naming the step on bad input.
bool parseScript(const Json& script, std::vector<ScriptStep>& steps, std::string& error);

// "OBJECT:Component.Operation" split; false when it is not of that form.
struct CallTarget {
  std::string object, component, operation;
};
bool parseCallTarget(const std::string& text, CallTarget& out);
// The active object named by "tag=TAG", "name=NAME" or a bare name; nullptr when none.
GameObject* findTarget(Engine& engine, const std::string& spec);

struct SimOptions {
  std::string scene;
  double dt = 1.0 / 60.0;
  long frames = 0;
  std::vector<ScriptStep> script;
  std::vector<Probe> trace;
  long traceEvery = 1;
  // Called after a frame has been stepped (screenshots and the like).
  std::function<void(long frame)> afterFrame;
};

class SimRunner {
 public:
  SimRunner(App& app, std::ostream& out);
  // Runs the whole simulation; returns an error text (a bad script step at run time),
  // empty on success. The trace is written as it goes.
  std::string run(const SimOptions& options);
  // Applies one script action now; error text or empty.
  std::string apply(const Json& action);

 private:
  void printValues(long frame, double time, const std::vector<Probe>& trace);
  App& app_;
  std::ostream& out_;
  long frame_ = 0;
  std::map<std::string, VirtualAxis> axes_;
};

}  // namespace sky
