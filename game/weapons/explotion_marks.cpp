/*
 * Ages marks by comparing each one's serial number with a total they all share.
 */
#include "game/weapons/explotion_marks.h"

#include "engine/core/engine.h"

namespace sky {

void ExplotionMarks::describe(Fields& f) {
  Component::describe(f);
  f.field("maxMarks", maxMarks);
  f.field("markCounter", markCounter);
}

void ExplotionMarks::onFirstRun() {
  currentTotalMarks += 1;
  markCounter -= currentTotalMarks;
}

void ExplotionMarks::onFrame() {
  // With maxMarks 100, mark 1 holds -1 and goes at total 101: -1 + 101 = 100.
  if (markCounter + currentTotalMarks >= maxMarks) scene().destroy(&gameObject());
}

}  // namespace sky
