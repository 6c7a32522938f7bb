#include "engine/app/sim_runner.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"

namespace sky {

namespace {

std::string stepName(size_t i) { return "script step " + std::to_string(i); }

// Checks the shape of one action; the targets are resolved when it is applied.
std::string checkAction(const Json& a) {
  auto str = [&](const char* k) { return a.contains(k) && a[k].is_string(); };
  auto num = [&](const char* k) { return a.contains(k) && a[k].is_number(); };
  auto state = [&] { return str("state") && (a["state"] == "down" || a["state"] == "up"); };
  if (a.contains("axis"))
    return str("axis") && num("value") ? "" : "axis needs a name and a numeric \"value\"";
  if (a.contains("button"))
    return str("button") && state() ? "" : "button needs a name and \"state\": down|up";
  if (a.contains("key"))
    return str("key") && state() ? "" : "key needs a name and \"state\": down|up";
  if (a.contains("pointer")) {
    const bool kind = str("pointer") &&
                      (a["pointer"] == "down" || a["pointer"] == "up" || a["pointer"] == "drag");
    return kind && num("x") && num("y") && (!a.contains("id") || a["id"].is_number_integer())
               ? ""
               : "pointer needs \"down\"|\"up\"|\"drag\", \"x\", \"y\" and an integer \"id\"";
  }
  if (a.contains("call")) {
    if (!str("call")) return "call needs \"OBJECT:Component.Operation\"";
    const std::string c = a["call"];
    const auto colon = c.rfind(':'), dot = c.rfind('.');
    if (colon == std::string::npos || dot == std::string::npos || dot < colon || colon == 0)
      return "call needs \"OBJECT:Component.Operation\"";
    if (a.contains("args") && !a["args"].is_array()) return "args must be an array";
    return "";
  }
  if (a.contains("set")) {
    if (!str("set") || !a.contains("value")) return "set needs a SPEC and a \"value\"";
    Probe p;
    std::string err;
    return Probe::parse(a["set"], p, err) ? "" : err;
  }
  return "no action (axis, button, key, pointer, call or set)";
}

}  // namespace

bool parseScript(const Json& script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  if (!script.is_array()) {
    error = "a script is a JSON array of steps";
    return false;
  }
  for (size_t i = 0; i < script.size(); ++i) {
    const Json& s = script[i];
    if (!s.is_object()) {
      error = stepName(i) + ": expected an object";
      return false;
    }
    ScriptStep step;
    step.index = i;
    if (s.contains("frame") && s["frame"].is_number_integer() && s["frame"].get<long>() >= 0) {
      step.frame = s["frame"].get<long>();
    } else if (s.contains("time") && s["time"].is_number() && s["time"].get<double>() >= 0) {
      step.time = s["time"].get<double>();
    } else {
      error = stepName(i) + ": needs \"frame\" (integer >= 0) or \"time\" (seconds >= 0)";
      return false;
    }
    step.action = s;
    step.action.erase("frame");
    step.action.erase("time");
    if (auto err = checkAction(step.action); !err.empty()) {
      error = stepName(i) + ": " + err;
      return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

SimRunner::SimRunner(App& app, std::ostream& out) : app_(app), out_(out) {
  app_.log.addListener([this](const LogMessage& m) {
    out_ << Json{{"frame", frame_}, {"log", m.text}}.dump() << "\n";
  });
}

std::string SimRunner::apply(const Json& a) {
  Engine& e = app_.engine;
  VirtualInput& vi = app_.input.virtualInput;
  if (a.contains("axis")) {
    const std::string name = a["axis"];
    auto it = axes_.find(name);
    if (it == axes_.end() || !vi.isRegistered(it->second)) {
      VirtualAxis axis = vi.createAxis(name);
      vi.registerAxis(axis);
      it = axes_.insert_or_assign(name, axis).first;
    }
    vi.setAxisValue(it->second, a["value"].get<float>());
    return {};
  }
  if (a.contains("button")) {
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
    const std::string c = a["call"];
    const auto colon = c.rfind(':'), dot = c.rfind('.');
    const std::string object = c.substr(0, colon), comp = c.substr(colon + 1, dot - colon - 1),
                      op = c.substr(dot + 1);
    GameObject* g = e.hasScene() ? e.scene().findByName(object) : nullptr;
    if (!g) return "no active object \"" + object + "\"";
    Component* target = findComponentInTree(*g, comp);
    if (!target) return "object \"" + object + "\" has no component \"" + comp + "\"";
    return callOperation(*target, op, a.value("args", Json::array()), nullptr);
  }
  if (a.contains("set")) {
    Probe p;
    std::string err;
    Probe::parse(a["set"], p, err);
    if (p.kind() == Probe::Kind::Axis) {
      if (!a["value"].is_number()) return "an axis takes a number";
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
    values[p.text()] = v;
  }
  out_ << Json{{"frame", frame}, {"time", time}, {"values", values}}.dump() << "\n";
}

std::string SimRunner::run(const SimOptions& o) {
  size_t next = 0;
  std::vector<const ScriptStep*> byTime;
  std::vector<ScriptStep> steps = o.script;
  std::stable_sort(steps.begin(), steps.end(), [&](const ScriptStep& a, const ScriptStep& b) {
    const double ta = a.frame >= 0 ? a.frame * o.dt : a.time,
                 tb = b.frame >= 0 ? b.frame * o.dt : b.time;
    return ta < tb;
  });
  std::string failure;
  app_.feedInput = [&] {
    const double now = frame_ * o.dt;
    while (next < steps.size() && failure.empty()) {
      const ScriptStep& s = steps[next];
      const bool due = s.frame >= 0 ? s.frame <= frame_ : s.time <= now + 1e-9;
      if (!due) break;
      if (auto err = apply(s.action); !err.empty()) failure = stepName(s.index) + ": " + err;
      ++next;
    }
  };
  for (frame_ = 0; frame_ < o.frames && failure.empty(); ++frame_) {
    app_.frame(o.dt);
    if (o.afterFrame) o.afterFrame(frame_);
    const bool last = frame_ + 1 == o.frames;
    if (last || frame_ % std::max(1L, o.traceEvery) == 0)
      printValues(frame_, (frame_ + 1) * o.dt, o.trace);
    if (app_.engine.quitRequested()) break;
  }
  app_.feedInput = nullptr;
  out_ << Json{{"end", true}, {"frames", frame_}}.dump() << "\n";
  return failure;
}

}  // namespace sky
