/*
 * Turns bindings JSON into lists of axes and buttons, and evaluates the keyboard side of those
 * bindings. Loading reads the whole file and hands its text to the parser, which walks both lists
 * with a Reader that checks the values and keeps the message of a failure. Entries gather in a
 * local result that is moved to the caller's once all have passed, so a bad entry late in the text
 * leaves nothing half filled. The two query functions keep no state and ask the Keyboard by name
 * at each call.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/keyboard.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Bindings files are a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxBytes = 1u << 20;

// A check that fails returns false and its callers stop there, so `error` holds the first failure.
// `file` is a reference: the string must outlive the reader.
struct Reader {
  const std::string& file;
  std::string error;

  // Returns false so that a check can record its message and give up in one statement, as in
  // "b.json: axes[1].name: expected a non-empty string".
  bool fail(const std::string& where, const std::string& what) {
    error = file + ": " + where + ": " + what;
    return false;
  }
  bool string(const Json& j, const std::string& where, std::string& out) {
    if (!j.is_string() || j.get<std::string>().empty())
      return fail(where, "expected a non-empty string");
    out = j.get<std::string>();
    return true;
  }
  // "None" passes too. It is never held, so the pair ["None", "W"] makes an axis that reads 0 or
  // +1.
  bool key(const Json& j, const std::string& where, std::string& out) {
    if (!string(j, where, out)) return false;
    if (!Keyboard::isKeyName(out)) return fail(where, "unknown key \"" + out + "\"");
    return true;
  }
  // A missing field is fine and adds nothing to `out`. `keys` selects whether the strings must
  // also be known key names.
  bool strings(const Json& entry, const char* field, const std::string& where, bool keys,
               std::vector<std::string>& out) {
    if (!entry.contains(field)) return true;
    const Json& list = entry[field];
    if (!list.is_array()) return fail(where + "." + field, "expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = where + "." + field + "[" + std::to_string(i) + "]";
      std::string s;
      if (!(keys ? key(list[i], at, s) : string(list[i], at, s))) return false;
      out.push_back(std::move(s));
    }
    return true;
  }
  bool axis(const Json& j, const std::string& where, AxisBinding& a) {
    if (!j.is_object()) return fail(where, "expected an object");
    // A missing name is passed on as a JSON null, which fails the string check like a name of the
    // wrong type. Indexing a const object with an absent key is not allowed, hence the contains()
    // tests.
    if (!string(j.contains("name") ? j["name"] : Json(), where + ".name", a.name)) return false;
    if (j.contains("keys")) {
      const Json& pairs = j["keys"];
      if (!pairs.is_array()) return fail(where + ".keys", "expected an array of key pairs");
      for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        if (!pairs[i].is_array() || pairs[i].size() != 2)
          return fail(at, "expected [key towards -1, key towards +1]");
        std::pair<std::string, std::string> p;
        if (!key(pairs[i][0], at, p.first) || !key(pairs[i][1], at, p.second)) return false;
        a.keys.push_back(std::move(p));
      }
    }
    if (j.contains("padAxis") && !string(j["padAxis"], where + ".padAxis", a.padAxis)) return false;
    // An absent flag keeps the default from AxisBinding.
    for (auto [name, flag] : {std::pair{"padInverted", &a.padInverted}, {"drives", &a.drives}}) {
      if (!j.contains(name)) continue;
      if (!j[name].is_boolean()) return fail(where + "." + name, "expected a bool");
      *flag = j[name].get<bool>();
    }
    return true;
  }
  bool button(const Json& j, const std::string& where, ButtonBinding& b) {
    if (!j.is_object()) return fail(where, "expected an object");
    if (!string(j.contains("name") ? j["name"] : Json(), where + ".name", b.name)) return false;
    return strings(j, "keys", where, true, b.keys) &&
           strings(j, "padButtons", where, false, b.padButtons) &&
           strings(j, "padTriggers", where, false, b.padTriggers);
  }
};

}  // namespace

bool parseInputBindings(const std::string& text, const std::string& file, InputBindings& out,
                        std::string& error) {
  out = {};
  // The false turns exceptions off: bad syntax comes back as a discarded value, tested below.
  const Json j = Json::parse(text, nullptr, false);
  Reader r{file, {}};
  InputBindings b;
  bool ok = true;
  if (j.is_discarded() || !j.is_object()) {
    ok = r.fail("bindings", "expected a JSON object {\"axes\": [...], \"buttons\": [...]}");
  }
  // Either list may be absent, so "{}" parses to empty bindings.
  for (const char* list : {"axes", "buttons"}) {
    if (!ok || !j.contains(list)) continue;
    if (!j[list].is_array()) {
      ok = r.fail(list, "expected an array");
      continue;
    }
    for (size_t i = 0; ok && i < j[list].size(); ++i) {
      const std::string where = std::string(list) + "[" + std::to_string(i) + "]";
      // The first letter is enough to tell "axes" from "buttons". The new entry is filled in
      // place.
      if (list[0] == 'a')
        ok = r.axis(j[list][i], where, b.axes.emplace_back());
      else
        ok = r.button(j[list][i], where, b.buttons.emplace_back());
    }
  }
  if (!ok) {
    error = r.error;
    return false;
  }
  out = std::move(b);
  return true;
}

bool loadInputBindings(const std::string& file, InputBindings& out, std::string& error) {
  out = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (ss.str().size() > kMaxBytes) {
    error = file + ": too large for a bindings file";
    return false;
  }
  return parseInputBindings(ss.str(), file, out, error);
}

// With pairs (S, W) and (DownArrow, UpArrow), holding W and UpArrow sums to 2 and is cut to 1;
// holding W and S cancels to 0.
float keyAxisValue(const AxisBinding& axis, const Keyboard& keyboard) {
  float v = 0.0f;
  for (auto& [minus, plus] : axis.keys)
    v += (keyboard.held(plus) ? 1.0f : 0.0f) - (keyboard.held(minus) ? 1.0f : 0.0f);
  return std::clamp(v, -1.0f, 1.0f);
}

// A button without keys reads false.
bool keysHeld(const ButtonBinding& button, const Keyboard& keyboard) {
  return std::any_of(button.keys.begin(), button.keys.end(),
                     [&](const std::string& k) { return keyboard.held(k); });
}

}  // namespace sky
