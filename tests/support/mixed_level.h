// What the mixer puts out, for tests that listen through the loopback device.
#pragma once

#include <vector>

#include "engine/audio/audio_system.h"

namespace sky::testing {

// Mean output level over 0.05 s, after a short mix that lets changed gains settle.
inline double meanMixedLevel(AudioSystem& audio) {
  std::vector<float> settle(64), out(400);
  audio.render(settle);
  audio.render(out);
  double sum = 0;
  for (float v : out) sum += v;
  return sum / out.size();
}

}  // namespace sky::testing
