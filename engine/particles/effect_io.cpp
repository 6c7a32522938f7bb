/*
 * Turns JSON text into effect descriptions and keeps them in a library looked up by name.
 * loadDirectory passes each .json file name to loadEffect, which reads the text and hands it to
 * parseEffect; that one sends each field through a table from field name to reader. A reader
 * checks its value and writes to the description only on success, so a refused field leaves the
 * default in place and loading goes on. Problems travel as strings, empty meaning success, and
 * parseEffect adds the place and field name before logging them.
 */
#include "engine/particles/effect_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content_file.h"
#include "engine/core/log.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Each reader returns an empty string on success, else what is wrong with the value.
using Reader = std::function<std::string(const Json&, EffectDesc&)>;

// Uses %g so limits read as written in messages: 0.01 gives "0.01" and 3600 gives "3600", without
// trailing zeros.
std::string show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Both limits are accepted. `out` is written last, so a refused value leaves the caller's default
// as it was; the other readers keep to the same rule.
std::string number(const Json& j, float lo, float hi, float& out) {
  if (!j.is_number()) return "expected a number";
  const float v = j.get<float>();
  // A number too large for a float can arrive as infinity, and is refused here with the same
  // message as any other value out of range.
  if (!std::isfinite(v) || v < lo || v > hi) return "must be from " + show(lo) + " to " + show(hi);
  out = v;
  return {};
}

std::string boolean(const Json& j, bool& out) {
  if (!j.is_boolean()) return "expected true or false";
  out = j.get<bool>();
  return {};
}

// One number sets both ends, so 3 gives min = max = 3, while [2, 5] gives a spread. Equal ends are
// allowed, a reversed pair is refused. The result is built in `r`, so a good min followed by a bad
// max changes nothing in `out`.
std::string range(const Json& j, float lo, float hi, FloatRange& out) {
  FloatRange r;
  if (j.is_number()) {
    if (auto e = number(j, lo, hi, r.min); !e.empty()) return e;
    r.max = r.min;
  } else if (j.is_array() && j.size() == 2) {
    if (auto e = number(j[0], lo, hi, r.min); !e.empty()) return e;
    if (auto e = number(j[1], lo, hi, r.max); !e.empty()) return e;
    if (r.min > r.max) return "min is above max";
  } else {
    return "expected a number or [min, max]";
  }
  out = r;
  return {};
}

std::string vec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return "expected [x, y, z]";
  glm::vec3 v;
  for (int i = 0; i < 3; ++i)
    if (auto e = number(j[i], -1e6f, 1e6f, v[i]); !e.empty()) return e;
  out = v;
  return {};
}

std::string color(const Json& j, glm::vec4& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    return "expected [r, g, b] or [r, g, b, a]";
  // Starts at 1 so that [r, g, b] gives an opaque colour. Components may go up to 16, which leaves
  // room for colours brighter than 1.
  glm::vec4 c(1.0f);
  for (size_t i = 0; i < j.size(); ++i)
    if (auto e = number(j[i], 0.0f, 16.0f, c[static_cast<int>(i)]); !e.empty()) return e;
  out = c;
  return {};
}

// Keys must be [[t, value]...] with t rising from 0 to 1.
template <class Key, class ReadValue>
std::string keys(const Json& j, std::vector<Key>& out, ReadValue readValue) {
  if (!j.is_array()) return "expected [[t, value], ...]";
  // Collected apart from `out`, so one bad key rejects the whole list and not just its tail.
  std::vector<Key> ks;
  for (const Json& k : j) {
    if (!k.is_array() || k.size() != 2) return "expected [[t, value], ...]";
    Key key;
    if (auto e = number(k[0], 0.0f, 1.0f, key.t); !e.empty()) return "key time " + e;
    // Equal times pass and make a jump: with sizes [[0.5, 1], [0.5, 3]] the value is 1 at 0.5 and
    // 3 just after. Falling times are refused because sizeAt and colorAt search the keys front to
    // back. The list need not start at 0 or end at 1, since those two hold the end values.
    if (!ks.empty() && key.t < ks.back().t) return "key times must not go down";
    if (auto e = readValue(k[1], key); !e.empty()) return e;
    ks.push_back(key);
  }
  out = std::move(ks);
  return {};
}

// Matches the string exactly, case included, and stores the enum value paired with it. Anything
// else, a non-string too, gives a message built from the same list, such as: expected "cone" or
// "sphere". A new name in the list therefore shows up in the message by itself.
template <class Enum>
std::string choice(const Json& j, std::initializer_list<std::pair<const char*, Enum>> names,
                   Enum& out) {
  if (j.is_string())
    for (const auto& [n, v] : names)
      if (j.get<std::string>() == n) {
        out = v;
        return {};
      }
  std::string all;
  for (const auto& [n, v] : names) all += std::string(all.empty() ? "" : " or ") + "\"" + n + "\"";
  return "expected " + all;
}

// The table from JSON field name to reader, built on the first call and kept for later ones. A new
// field needs an entry here, otherwise parseEffect reports it as unknown. The JSON name can differ
// from the member: "angle" fills coneAngle.
const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> table = {
      {"duration",
       [](const Json& j, EffectDesc& d) { return number(j, 0.01f, 3600.0f, d.duration); }},
      {"looping", [](const Json& j, EffectDesc& d) { return boolean(j, d.looping); }},
      {"rate", [](const Json& j, EffectDesc& d) { return number(j, 0.0f, 100000.0f, d.rate); }},
      {"bursts",
       [](const Json& j, EffectDesc& d) -> std::string {
         if (!j.is_array()) return "expected [{\"time\": t, \"count\": n}, ...]";
         std::vector<Burst> bs;
         for (const Json& b : j) {
           Burst burst;
           // The tests run in this order because `b["count"]` may only be read on an object known
           // to have it. 2.5 or even 2.0 is refused, as the JSON number must be an integer.
           if (!b.is_object() || !b.contains("count") || !b["count"].is_number_integer() ||
               b["count"].get<int>() < 0)
             return "each burst needs a whole \"count\" of 0 or more";
           burst.count = b["count"].get<int>();
           // Without "time" the burst keeps 0 and fires as the cycle starts.
           if (b.contains("time"))
             if (auto e = number(b["time"], 0.0f, 3600.0f, burst.time); !e.empty())
               return "time " + e;
           bs.push_back(burst);
         }
         d.bursts = std::move(bs);
         return {};
       }},
      {"lifetime",
       [](const Json& j, EffectDesc& d) { return range(j, 0.001f, 3600.0f, d.lifetime); }},
      {"startSpeed",
       [](const Json& j, EffectDesc& d) { return range(j, -1e4f, 1e4f, d.startSpeed); }},
      {"startSize", [](const Json& j, EffectDesc& d) { return range(j, 0.0f, 1e4f, d.startSize); }},
      {"sizeOverLife",
       [](const Json& j, EffectDesc& d) {
         return keys(j, d.sizeOverLife,
                     [](const Json& v, SizeKey& k) { return number(v, 0.0f, 1e4f, k.size); });
       }},
      {"colorOverLife",
       [](const Json& j, EffectDesc& d) {
         return keys(j, d.colorOverLife,
                     [](const Json& v, ColorKey& k) { return color(v, k.color); });
       }},
      {"gravity", [](const Json& j, EffectDesc& d) { return vec3(j, d.gravity); }},
      {"drag", [](const Json& j, EffectDesc& d) { return number(j, 0.0f, 100.0f, d.drag); }},
      {"shape",
       [](const Json& j, EffectDesc& d) {
         return choice(j, {{"cone", EmitShape::Cone}, {"sphere", EmitShape::Sphere}}, d.shape);
       }},
      {"angle", [](const Json& j, EffectDesc& d) { return number(j, 0.0f, 180.0f, d.coneAngle); }},
      {"radius", [](const Json& j, EffectDesc& d) { return number(j, 0.0f, 1e4f, d.radius); }},
      {"space",
       [](const Json& j, EffectDesc& d) {
         return choice(j, {{"world", SimulationSpace::World}, {"local", SimulationSpace::Local}},
                       d.space);
       }},
      {"maxParticles",
       [](const Json& j, EffectDesc& d) -> std::string {
         // The upper limit equals kMaxPool in emitter.cpp, where the emitter clamps again; change
         // the two together, or larger pools will be cut without a message.
         if (!j.is_number_integer() || j.get<int>() < 1 || j.get<int>() > 100000)
           return "must be a whole number from 1 to 100000";
         d.maxParticles = j.get<int>();
         return {};
       }},
      {"blend",
       [](const Json& j, EffectDesc& d) {
         return choice(j, {{"alpha", EffectBlend::Alpha}, {"additive", EffectBlend::Additive}},
                       d.blend);
       }},
      {"look",
       [](const Json& j, EffectDesc& d) {
         return choice(j, {{"soft", EffectLook::Soft}, {"spark", EffectLook::Spark}}, d.look);
       }},
  };
  return table;
}

// The text goes to one place only: a caller that passes `error` gets it there and nothing is
// logged.
void report(const std::string& text, Log& log, std::string* error) {
  if (error)
    *error = text;
  else
    log.error(text);
}

}  // namespace

std::optional<EffectDesc> parseEffect(std::string_view text, const std::string& where,
                                      const std::string& name, Log& log, std::string* error) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches along with valid JSON that is not an object, such as a list.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    report(where + ": not a JSON object; effect \"" + name + "\" not loaded", log, error);
    return std::nullopt;
  }
  EffectDesc d;
  d.name = name;
  for (const auto& [key, value] : j.items()) {
    // The reader writes straight into `d`, so fields read before a bad one keep their values.
    const auto r = readers().find(key);
    const std::string problem = r == readers().end() ? "unknown field" : r->second(value, d);
    if (!problem.empty()) log.warning(where + ": field \"" + key + "\": " + problem);
  }
  // Waits until every field is read, because the check needs the final duration, whether from the
  // text or the default. The burst stays in the list; it is only warned about, since simulate
  // fires bursts strictly before the cycle's end.
  for (Burst& b : d.bursts)
    if (b.time >= d.duration) {
      log.warning(where + ": field \"bursts\": a burst at " + show(b.time) +
                  " s never fires in a cycle of " + show(d.duration) + " s");
    }
  return d;
}

// An effect is a few hundred bytes; anything near this is not one.
constexpr size_t kMaxEffectFileBytes = 1u << 20;

// The path serves both to open the file and as the `where` of messages, so field warnings name the
// file they come from.
std::optional<EffectDesc> loadEffect(const std::string& dir, const std::string& name, Log& log,
                                     std::string* error) {
  const std::string path = dir + "/" + name + ".json";
  std::string text;
  if (auto err = readContentFile(path, kMaxEffectFileBytes, text); !err.empty()) {
    report(path + ": " + err + "; effect \"" + name + "\" not loaded", log, error);
    return std::nullopt;
  }
  return parseEffect(text, path, name, log, error);
}

int EffectLibrary::loadDirectory(const std::string& dir, Log& log) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // When the folder cannot be opened the loop above runs zero times and `ec` holds the reason,
  // which tells this case from an empty folder.
  if (ec) {
    log.error(dir + ": cannot list effects: " + ec.message());
    return 0;
  }
  std::sort(names.begin(), names.end());  // the same order on every machine
  int loaded = 0;
  // No `error` is passed, so a file that fails is logged and skipped while the others still load.
  for (const std::string& n : names)
    if (auto d = loadEffect(dir, n, log)) {
      // Replaces an effect already held under this name and leaves other names alone, so several
      // folders can be loaded in turn with the last one winning.
      effects_[n] = std::move(*d);
      ++loaded;
    }
  return loaded;
}

// Null for an unknown name. The pointer refers to the map's own entry: loading more effects does
// not move it, but loading the same name again changes what it points to.
const EffectDesc* EffectLibrary::find(std::string_view name) const {
  const auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : &it->second;
}

}  // namespace sky
