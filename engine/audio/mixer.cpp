#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace sky {

Mixer::Mixer() {
  groups_.push_back({"Master", -1});
  addGroup("FX", "Master");
  addGroup("Music", "Master");
  expose("MasterVolume", "Master");
  expose("FXVolume", "FX");
  expose("MusicVolume", "Music");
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
  for (int g = group; g >= 0; g = groups_[g].parent) gain *= dbToGain(groups_[g].dB);
  return gain;
}

}  // namespace sky
