// Reading effect descriptions from JSON (content/effects/<name>.json).
//
// Fields (all optional; defaults in effect.h): duration, looping, rate,
// bursts [{time, count}], lifetime / startSpeed / startSize (a number or [min, max]),
// sizeOverLife [[t, size]...], colorOverLife [[t, [r, g, b, a]]...], gravity [x, y, z],
// drag, shape ("cone" | "sphere"), angle, radius, space ("world" | "local"),
// maxParticles, blend ("alpha" | "additive"), look ("soft" | "spark").
//
// A bad field (unknown name, wrong type, value out of range) is reported to the log as
// `<where>: field "<name>": <problem>` and keeps its default; the rest still loads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/particles/effect.h"

namespace sky {

class Log;

// nullopt only when the text is not a JSON object (reported as loadEffect does).
std::optional<EffectDesc> parseEffect(std::string_view json, const std::string& where,
                                      const std::string& name, Log& log,
                                      std::string* error = nullptr);
// Reads `<dir>/<name>.json`; nullopt when it cannot be read or parsed, with the reason in
// `*error` when given, else logged as an error. Field problems are always logged.
std::optional<EffectDesc> loadEffect(const std::string& dir, const std::string& name, Log& log,
                                     std::string* error = nullptr);

// Every effect of a folder, by file name without ".json".
class EffectLibrary {
 public:
  // Loads every .json file of `dir`; returns how many loaded.
  int loadDirectory(const std::string& dir, Log& log);
  const EffectDesc* find(std::string_view name) const;
  const std::map<std::string, EffectDesc, std::less<>>& all() const { return effects_; }

 private:
  std::map<std::string, EffectDesc, std::less<>> effects_;
};

}  // namespace sky
