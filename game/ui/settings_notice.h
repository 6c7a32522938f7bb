// SettingsNotice, on a label of the options panel: tells the player when the settings store
// cannot keep changes (its file is read-only, or the store lives in memory for this run), so
// a choice that is gone after a restart is no surprise. Otherwise the label stays empty.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class SettingsNotice : public Component {
  SKY_COMPONENT(SettingsNotice)
 public:
  std::string message = "Settings cannot be saved";

  void describe(Fields& f) override;
  void onCreate() override;
  bool isShown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace sky
