/*
 * Runs the app for a set number of frames at a fixed time step and writes one JSON object per
 * line: log messages, call results, traced values and a closing line. run sorts the script and
 * hangs a function on the app's input feed, which passes each step that has come due to apply.
 * apply returns error text, and the first error stops the run and becomes its result. The loop,
 * the script and the log listener share frame_, so lines from all three agree on the frame.
 */
#include "engine/app/sim_runner.h"

#include <cmath>
#include <limits>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"

namespace sky {

namespace {

std::string stepName(size_t i) { return "script step " + std::to_string(i); }

// One JSON line. Text from content, the stores or the command line may hold bytes that are
// not UTF-8; they are printed as U+FFFD rather than stop the run.
std::string line(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Arguments of a call: objects as for a trace ("tag=TAG", "name=NAME", a bare name or
// {"ref": NAME}), assets by their asset name.
class CallRefs final : public AssetRefContext {
 public:
  explicit CallRefs(Engine& e) : AssetRefContext(e.assets), engine_(e) {}
  // A returned object is printed by name, or as null when there is none.
  Json encodeObject(GameObject* g) override { return g ? Json(g->name()) : Json(nullptr); }
  GameObject* decodeObject(const Json& j, std::string& error) override {
    std::string spec;
    if (j.is_string())
      spec = j.get<std::string>();
    else if (j.is_object() && j.contains("ref") && j["ref"].is_string())
      spec = j["ref"].get<std::string>();
    else {
      error = "expected an object: \"tag=TAG\", \"name=NAME\" or a name";
      return nullptr;
    }
    if (GameObject* g = findTarget(engine_, spec)) return g;
    error = "no active object \"" + spec + "\"";
    return nullptr;
  }

 private:
  Engine& engine_;
};

}  // namespace

SimRunner::SimRunner(App& app, std::ostream& out) : app_(app), out_(out) {
  // What was logged while the app was being built (the stores opening, moved aside or
  // read-only) comes first, as frame 0, so that nothing said before the run is lost.
  for (const LogMessage& m : app_.log.messages())
    out_ << line(Json{{"frame", 0}, {"log", m.text}}) << "\n";
  // The listener keeps a pointer to this runner, so the runner must live for as long as the app
  // logs. frame_ is read when a message arrives.
  app_.log.addListener([this](const LogMessage& m) {
    out_ << line(Json{{"frame", frame_}, {"log", m.text}}) << "\n";
  });
}

std::string SimRunner::apply(const Json& a) {
  Engine& e = app_.engine;
  VirtualInput& vi = app_.input.virtualInput;
  if (a.contains("axis")) {
    const std::string name = a["axis"];
    auto it = axes_.find(name);
    // Each name gets one axis, reused by later steps. If its registration has gone in the
    // meantime, a new axis is made and replaces the stored one.
    if (it == axes_.end() || !vi.isRegistered(it->second)) {
      VirtualAxis axis = vi.createAxis(name);
      vi.registerAxis(axis);
      it = axes_.insert_or_assign(name, axis).first;
    }
    // get throws on anything but a number; the "set" branch checks its value before coming here.
    vi.setAxisValue(it->second, a["value"].get<float>());
    return {};
  }
  if (a.contains("button")) {
    // Any state other than "down" is a release.
    a["state"] == "down" ? vi.press(a["button"].get<std::string>())
                         : vi.release(a["button"].get<std::string>());
    return {};
  }
  if (a.contains("key")) {
    const std::string key = a["key"];
    const bool ok =
        a["state"] == "down" ? app_.input.keyboard.press(key) : app_.input.keyboard.release(key);
    return ok ? "" : "unknown key \"" + key + "\"";
  }
  if (a.contains("pointer")) {
    return app_.injectPointer(a["pointer"], a.value("id", 0), a["x"].get<float>(),
                              a["y"].get<float>());
  }
  if (a.contains("call")) {
    CallTarget t;
    parseCallTarget(a["call"], t);
    GameObject* g = findTarget(e, t.object);
    if (!g) return "no active object \"" + t.object + "\"";
    Component* target = findComponentInTree(*g, t.component);
    if (!target) return "object \"" + t.object + "\" has no component \"" + t.component + "\"";
    CallRefs refs(e);
    // Discarded marks "nothing returned": an operation that leaves it alone prints no line, while
    // one that returns null still does.
    Json result(Json::value_t::discarded);
    auto err = callOperation(*target, t.operation, a.value("args", Json::array()), &refs, &result);
    if (err.empty() && !result.is_discarded()) {
      if (result.is_number_float() && !std::isfinite(result.get<double>())) result = nullptr;
      out_ << line(Json{{"frame", frame_}, {"call", a["call"]}, {"returned", result}}) << "\n";
    }
    return err;
  }
  if (a.contains("set")) {
    Probe p;
    std::string err;
    Probe::parse(a["set"], p, err);
    // Probe::write refuses axes, so they are sent back through apply to use the runner's own axis.
    // The range test keeps the conversion to float finite: 1e39 is refused, since a float ends
    // near 3.4e38.
    if (p.kind() == Probe::Kind::Axis) {
      const Json& v = a["value"];
      if (!v.is_number() || !std::isfinite(v.get<double>()) ||
          std::abs(v.get<double>()) > std::numeric_limits<float>::max())
        return "an axis takes a number";
      return apply(Json{{"axis", p.target()}, {"value", a["value"]}});
    }
    return p.write(e, a["value"]);
  }
  return "no action";
}

void SimRunner::printValues(long frame, double time, const std::vector<Probe>& trace) {
  Json values = Json::object();
  for (auto& p : trace) {
    Json v = p.read(app_.engine);
    // JSON has no NaN or infinity; print them as null rather than break the line.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) v = nullptr;
    // Keyed by the probe's text, so a probe listed twice appears once.
    values[p.text()] = v;
  }
  out_ << line(Json{{"frame", frame}, {"time", time}, {"values", values}}) << "\n";
}

std::string SimRunner::run(const SimOptions& o) {
  size_t next = 0;
  std::vector<const ScriptStep*> byTime;
  // A copy, since the options are const and the steps need sorting.
  std::vector<ScriptStep> steps = o.script;
  // Steps given by frame and by time are compared in seconds: with dt 0.02, frame 30 counts as 0.6
  // and falls between steps at 0.5 and 0.7. The sort is stable, so steps at the same moment keep
  // their script order.
  std::stable_sort(steps.begin(), steps.end(), [&](const ScriptStep& a, const ScriptStep& b) {
    const double ta = a.frame >= 0 ? a.frame * o.dt : a.time,
                 tb = b.frame >= 0 ? b.frame * o.dt : b.time;
    return ta < tb;
  });
  std::string failure;
  app_.feedInput = [&] {
    const double now = frame_ * o.dt;
    // next only moves forward, so each step runs at most once, and several due in one frame run in
    // order. A failure holds back the rest.
    while (next < steps.size() && failure.empty()) {
      const ScriptStep& s = steps[next];
      // The small allowance keeps a timed step from slipping a frame when frame_ * dt rounds to
      // just under its time. Frame numbers compare exactly and need none.
      const bool due = s.frame >= 0 ? s.frame <= frame_ : s.time <= now + 1e-9;
      if (!due) break;
      if (auto err = apply(s.action); !err.empty()) failure = stepName(s.index) + ": " + err;
      ++next;
    }
  };
  // A step that fails during a frame does not cut it short: the frame finishes and may still print
  // before this condition ends the loop.
  for (frame_ = 0; frame_ < o.frames && failure.empty(); ++frame_) {
    app_.frame(o.dt);
    if (o.afterFrame) o.afterFrame(frame_);
    const bool last = frame_ + 1 == o.frames;
    // The final frame is printed whatever the interval: 25 frames traced every 10 print 0, 10, 20
    // and 24. The max keeps an interval of 0 from dividing by zero. The time shown is the frame's
    // end, so frame 0 at dt 0.02 prints 0.02.
    if (last || frame_ % std::max(1L, o.traceEvery) == 0)
      printValues(frame_, (frame_ + 1) * o.dt, o.trace);
    if (app_.engine.quitRequested()) break;
  }
  // The function refers to local variables of this call, so it must be taken off before run
  // returns.
  app_.feedInput = nullptr;
  out_ << line(Json{{"end", true}, {"frames", frame_}}) << "\n";
  return failure;
}

}  // namespace sky
