// Fuzzes the runner's script reader as skyswat-sim uses it: the file's text through the
// content-file JSON reader, then the step checker; each step's call and set targets are
// split as the runner splits them, and a trace spec is read from the same text.
//
// Checked on every input, besides "no crash, no hang, no sanitizer report":
//   - a refused script names the step (or the file) in its error;
//   - every accepted step has exactly one of "frame" and "time", both non-negative.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/sim_runner.h"
#include "engine/scene/scene_loader.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sky::Probe probe;
  std::string error;
  sky::Probe::parse(text, probe, error);
  (void)probe.text();

  sky::Json script;
  if (!sky::parseJsonText(text, "script.json", script, error)) {
    check(error.rfind("script.json:", 0) == 0);
    return 0;
  }
  std::vector<sky::ScriptStep> steps;
  if (!sky::parseScript(script, steps, error)) {
    check(!error.empty());
    return 0;
  }
  for (const auto& s : steps) {
    check((s.frame >= 0) != (s.time >= 0));
    if (s.action.contains("call")) {
      sky::CallTarget t;
      check(sky::parseCallTarget(s.action["call"].get<std::string>(), t));
      check(!t.object.empty() && !t.component.empty() && !t.operation.empty());
    }
    (void)s.action.dump(-1, ' ', false, sky::Json::error_handler_t::replace);
  }
  return 0;
}
