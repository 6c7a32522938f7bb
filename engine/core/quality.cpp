#include "engine/core/quality.h"

#include <algorithm>

namespace sky {

// Each step up costs more than the one below it: more pixels, more samples, a shadow pass,
// more particles, more of the world drawn.
QualitySettings::QualitySettings()
    : levels_{
          {"Very Low", 0.5f, 1, false, 512, 0.25f, 160},
          {"Low", 0.75f, 1, false, 512, 0.5f, 260},
          {"Medium", 1.0f, 2, false, 1024, 0.75f, 360},
          {"High", 1.0f, 4, true, 1024, 1.0f, 480},
          {"Ultra", 1.0f, 8, true, 2048, 1.0f, 800},
      },
      current_(3) {}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (auto& l : levels_) out.push_back(l.name);
  return out;
}

int QualitySettings::setLevel(int index) {
  current_ = std::clamp(index, 0, count() - 1);
  return current_;
}

}  // namespace sky
