/*
 * Keeps volume as a tree of groups in one flat vector, each group holding the index of its parent.
 * Exposed parameters write a group's own level in decibels, and duckings add a moving offset to
 * it. groupGain turns both into a linear factor and multiplies it up the parent chain. Groups are
 * only ever appended, so an index stays valid once handed out.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace sky {

Mixer::Mixer() {
  // The root is pushed directly because addGroup needs an existing parent, and it goes first so
  // that its index equals kMaster.
  groups_.push_back({"Master", -1});
  addGroup("FX", "Master");
  addGroup("Music", "Master");
  expose("MasterVolume", "Master");
  expose("FXVolume", "FX");
  expose("MusicVolume", "Music");
  duck("Music", "FX", -9.0f, 0.05f, 0.6f);
}

int Mixer::addGroup(std::string name, std::string_view parent) {
  int p = findGroup(parent);
  if (p < 0 || findGroup(name) >= 0) return -1;
  groups_.push_back({std::move(name), p});
  return int(groups_.size()) - 1;
}

bool Mixer::expose(std::string param, std::string_view group) {
  int g = findGroup(group);
  if (g < 0) return false;
  for (const Param& p : params_)
    if (p.name == param) return false;
  params_.push_back({std::move(param), g});
  return true;
}

int Mixer::findGroup(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return int(i);
  return -1;
}

bool Mixer::setFloat(std::string_view param, float dB) {
  // std::clamp would let NaN through, and it would then spread into every gain below this group.
  if (std::isnan(dB)) return false;
  for (const Param& p : params_) {
    if (p.name != param) continue;
    groups_[p.group].dB = std::clamp(dB, kSilenceDb, kMaxDb);
    if (onChange_) onChange_();
    return true;
  }
  return false;
}

bool Mixer::getFloat(std::string_view param, float* dB) const {
  for (const Param& p : params_) {
    if (p.name != param) continue;
    *dB = groups_[p.group].dB;
    return true;
  }
  return false;
}

float Mixer::dbToGain(float dB) {
  if (dB <= kSilenceDb) return 0.0f;
  return std::pow(10.0f, dB / 20.0f);
}

float Mixer::groupGain(int group) const {
  if (group < 0 || group >= int(groups_.size())) group = kMaster;
  float gain = 1.0f;
  // Silence anywhere on the chain gives 0. Music at -6 dB, fully ducked by -9 dB under a Master at
  // 0 dB, gives about 0.50 * 0.35 = 0.18.
  for (int g = group; g >= 0; g = groups_[g].parent)
    gain *= dbToGain(groups_[g].dB) * dbToGain(duckDb(g));
  return gain;
}

bool Mixer::duck(std::string_view group, std::string_view trigger, float depthDb, float attack,
                 float release) {
  const int g = findGroup(group), t = findGroup(trigger);
  // The negated comparisons also turn away NaN times, which a plain "attack < 0" would accept.
  if (g < 0 || t < 0 || isWithin(t, g) || !std::isfinite(depthDb) || depthDb > 0 ||
      !(attack >= 0) || !(release >= 0))
    return false;
  ducks_.push_back({g, t, depthDb, attack, release});
  return true;
}

bool Mixer::updateDucking(double dt, const std::vector<bool>& sounding) {
  bool changed = false;
  for (Duck& d : ducks_) {
    bool active = false;
    for (int g = 0; g < groupCount() && !active; ++g)
      active = g < int(sounding.size()) && sounding[g] && isWithin(g, d.trigger);
    const float target = active ? 1.0f : 0.0f;
    const float time = active ? d.attack : d.release;
    // An attack of 0.05 s with dt 0.016 moves the amount by 0.32 a frame, so it reaches 1 in the
    // fourth; a time of 0 jumps there at once.
    const float step = time > 0 ? float(std::max(0.0, dt)) / time : 1.0f;
    const float next =
        d.amount < target ? std::min(target, d.amount + step) : std::max(target, d.amount - step);
    changed = changed || next != d.amount;
    d.amount = next;
  }
  if (changed && onChange_) onChange_();
  return changed;
}

float Mixer::duckDb(int group) const {
  float dB = 0;
  for (const Duck& d : ducks_)
    if (d.group == group) dB += d.amount * d.depthDb;
  return dB;
}

bool Mixer::isWithin(int group, int ancestor) const {
  for (int g = group; g >= 0; g = groups_[g].parent)
    if (g == ancestor) return true;
  return false;
}

}  // namespace sky
