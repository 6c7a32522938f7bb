// The runner's script: parsing and checking steps before the run starts (see sim_runner.h).
#include <cmath>
#include <limits>

#include "engine/app/sim_runner.h"

namespace sky {

namespace {

std::string stepName(size_t i) { return "script step " + std::to_string(i); }

// The keys each action may carry besides its own.
struct ActionKind {
  // Member name that selects the action. The names in `extra` are merely allowed beside it;
  // checkAction() decides which of them are required, so a pointer step may leave out "id" and a
  // call step "args".
  const char* key;
  std::vector<const char*> extra;
};
const std::vector<ActionKind>& actionKinds() {
  static const std::vector<ActionKind> kinds = {
      {"axis", {"value"}},           {"button", {"state"}}, {"key", {"state"}},
      {"pointer", {"id", "x", "y"}}, {"call", {"args"}},    {"set", {"value"}},
  };
  return kinds;
}

// A number a float can hold: scripts feed axes and pointer positions as floats.
bool floatNumber(const Json& j) {
  // The range is tested as a double, before any narrowing: 1e39 is finite as a double but above
  // the float maximum of about 3.4e38, so it is refused here instead of overflowing later.
  return j.is_number() && std::isfinite(j.get<double>()) &&
         std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Checks the shape of one action; the targets are resolved when it is applied.
std::string checkAction(const Json& a) {
  const ActionKind* kind = nullptr;
  // The whole table is walked even after a match, so a step holding both "axis" and "key" is
  // refused instead of one action silently winning.
  for (const ActionKind& k : actionKinds()) {
    if (!a.contains(k.key)) continue;
    if (kind)
      return std::string("one action per step (found \"") + kind->key + "\" and \"" + k.key + "\")";
    kind = &k;
  }
  if (!kind) return "no action (axis, button, key, pointer, call or set)";
  // parseScript() has already removed "frame" and "time", so whatever is left must be the action
  // or one of its extras. A misspelt "valeu" is therefore reported by name, not as a missing
  // value.
  for (auto& [key, _] : a.items()) {
    bool known = key == kind->key;
    for (const char* e : kind->extra) known = known || key == e;
    if (!known) return "unknown key \"" + key + "\" in a " + kind->key + " step";
  }
  // These helpers test contains() first because a const Json must not be indexed with a key it
  // lacks.
  auto str = [&](const char* k) { return a.contains(k) && a[k].is_string(); };
  auto num = [&](const char* k) { return a.contains(k) && floatNumber(a[k]); };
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
    const bool id =
        !a.contains("id") || (a["id"].is_number_integer() && a["id"].get<long long>() >= 0 &&
                              a["id"].get<long long>() <= 1000);
    return kind && num("x") && num("y") && id
               ? ""
               : "pointer needs \"down\"|\"up\"|\"drag\", \"x\", \"y\" and an integer \"id\" "
                 "(0 to 1000)";
  }
  if (a.contains("call")) {
    CallTarget t;
    if (!str("call") || !parseCallTarget(a["call"], t))
      return "call needs \"OBJECT:Component.Operation\" (OBJECT is tag=TAG, name=NAME or a name)";
    if (a.contains("args") && !a["args"].is_array()) return "args must be an array";
    return "";
  }
  if (a.contains("set")) {
    if (!str("set") || !a.contains("value")) return "set needs a SPEC and a \"value\"";
    // The parsed probe is dropped; parsing serves as the syntax check, and its own error text
    // becomes the step's.
    Probe p;
    std::string err;
    return Probe::parse(a["set"], p, err) ? "" : err;
  }
  return "no action (axis, button, key, pointer, call or set)";
}

}  // namespace

bool parseCallTarget(const std::string& text, CallTarget& out) {
  // Splitting at the last colon lets object names contain colons: "name=Gate:Left:Door.Open" gives
  // object "name=Gate:Left", component "Door" and operation "Open". The first dot after that colon
  // ends the component, so dots in the object name do no harm either.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string rest = text.substr(colon + 1);
  const auto dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return false;
  // `out` is filled before the last test, so "tag=:Door.Open" returns false with `out` already
  // changed. Callers may read it only after true.
  out.object = text.substr(0, colon);
  out.component = rest.substr(0, dot);
  out.operation = rest.substr(dot + 1);
  return out.object != "tag=" && out.object != "name=";
}

GameObject* findTarget(Engine& e, const std::string& spec) {
  if (!e.hasScene()) return nullptr;
  // rfind() with position 0 can match only at the start, which makes it a prefix test.
  if (spec.rfind("tag=", 0) == 0) {
    const std::string tag = spec.substr(4);
    return e.tags.has(tag) ? e.scene().findWithTag(tag) : nullptr;
  }
  // The explicit prefix also reaches names that look like a tag: "name=tag=x" searches for an
  // object called "tag=x".
  return e.scene().findByName(spec.rfind("name=", 0) == 0 ? spec.substr(5) : spec);
}

bool parseScript(const Json& script, std::vector<ScriptStep>& steps, std::string& error) {
  // On failure `steps` keeps the steps accepted before the bad one, so it is usable only when the
  // result is true.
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
    // Far beyond any run, but small enough that frame x dt stays exact.
    constexpr long long kMaxFrame = 1LL << 40;
    // An integer type is required, so 3.0 is refused as a frame although 3 is accepted.
    const bool frame =
        s.contains("frame") && s["frame"].is_number_integer() && s["frame"].get<long long>() >= 0 &&
        s["frame"].get<long long>() <= kMaxFrame &&
        !(s["frame"].is_number_unsigned() && s["frame"].get<unsigned long long>() > kMaxFrame);
    const bool time = s.contains("time") && s["time"].is_number() &&
                      std::isfinite(s["time"].get<double>()) && s["time"].get<double>() >= 0;
    // Tested on presence, not validity: "frame": -1 beside "time": 2 is an error, where otherwise
    // the bad frame would be ignored and the time used.
    if (s.contains("frame") && s.contains("time")) {
      error = stepName(i) + ": give \"frame\" or \"time\", not both";
      return false;
    }
    // Just one of the two fields is set; the other keeps its default of -1, which shows how the
    // step was scheduled.
    if (frame) {
      step.frame = s["frame"].get<long>();
    } else if (time) {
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
    // Steps stay in script order; they are not sorted by frame or time.
    steps.push_back(std::move(step));
  }
  return true;
}

}  // namespace sky
