// The audio mixer: a tree of groups (sources play into one group), and exposed parameters
// that set a group's volume in decibels. The game's mixer has "Master" with the children
// "FX" and "Music", exposed as "MasterVolume", "FXVolume" and "MusicVolume", and "Music"
// ducks under the one-shots of "FX" (shots, blasts, warnings; not the engine's looping hum),
// so that events stand out of the music.
// 0 dB is full level, -80 dB (or lower) is silence. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Mixer {
 public:
  static constexpr float kSilenceDb = -80.0f;  // this level and below are silent
  static constexpr float kMaxDb = 20.0f;
  static constexpr int kMaster = 0;  // group index of "Master", the root

  // Builds the game's mixer described above, every level at 0 dB.
  Mixer();

  // Adds a group under `parent`; returns its index, or -1 when the name is taken or the
  // parent is unknown.
  int addGroup(std::string name, std::string_view parent);
  // Exposes the volume of `group` as parameter `param`; false when either name is bad.
  bool expose(std::string param, std::string_view group);

  // Group index by name, -1 when there is none.
  int findGroup(std::string_view name) const;
  const std::string& groupName(int group) const { return groups_[group].name; }
  int groupCount() const { return int(groups_.size()); }

  // Sets an exposed parameter to `dB`, clamped to [kSilenceDb, kMaxDb]. False (and no change)
  // for an unknown name or a value that is not a number.
  bool setFloat(std::string_view param, float dB);
  // Reads an exposed parameter; false for an unknown name.
  bool getFloat(std::string_view param, float* dB) const;

  // Linear gain of a group: the product of its own level, its ducking and its ancestors'.
  float groupGain(int group) const;

  // Ducking: while a one-shot sounds in `trigger` (or a group under it), `group` sinks by
  // `depthDb` (negative), reaching it over `attack` seconds and coming back over `release`.
  // False when a name is unknown, a group would duck under itself, or a value is bad.
  bool duck(std::string_view group, std::string_view trigger, float depthDb, float attack,
            float release);
  // Advances every ducking by `dt` seconds; sounding[g] says whether group g has a one-shot
  // sounding. The audio system calls it once a frame. True when any level changed.
  bool updateDucking(double dt, const std::vector<bool>& sounding);
  // How far `group` is ducked now, in dB (0 when not ducked).
  float duckDb(int group) const;
  // True when `group` is `ancestor` or lies under it.
  bool isWithin(int group, int ancestor) const;

  // Called after every change of a level; the audio system uses it to update playing voices.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  static float dbToGain(float dB);

 private:
  struct Group {
    std::string name;
    int parent;  // -1 for the root
    float dB = 0;
  };
  struct Duck {
    int group, trigger;
    float depthDb, attack, release;
    float amount = 0;  // 0 = full level, 1 = fully ducked
  };
  struct Param {
    std::string name;
    int group;
  };
  std::vector<Group> groups_;
  std::vector<Param> params_;
  std::vector<Duck> ducks_;
  std::function<void()> onChange_;
};

}  // namespace sky
