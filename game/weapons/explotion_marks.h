// ExplotionMarks: on the scorch-mark template. Keeps at most `maxMarks` marks in the level:
// each mark takes a serial number when it first runs and removes itself once `maxMarks`
// newer marks have first run, so the oldest goes first.
#pragma once

#include "engine/core/component.h"

namespace sky {

class ExplotionMarks : public Component {
  SKY_COMPONENT(ExplotionMarks)
 public:
  // Marks created since the program started; never reset, not even by a new level.
  static inline int currentTotalMarks = 0;

  void describe(Fields& f) override;
  void onFirstRun() override;
  // Destroys this mark once it is `maxMarks` marks old.
  void onFrame() override;

 private:
  int maxMarks = 100;
  int markCounter = 0;  // minus this mark's serial number, once it has first run
};

}  // namespace sky
