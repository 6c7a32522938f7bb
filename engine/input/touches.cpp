/*
 * Tracks fingers as a list of touches whose phases change with backend events and advance at
 * beginFrame. An end in the frame a touch began is put aside and applied at the next beginFrame.
 */
#include "engine/input/touches.h"

#include <algorithm>

namespace sky {

// Ended touches are skipped because an id may be reused while its old touch is still listed.
Touch* Touches::live(int id) {
  for (Touch& t : touches_) {
    if (t.id == id && t.phase != TouchPhase::Ended) return &t;
  }
  return nullptr;
}

bool Touches::endDeferred(int id) const {
  return std::find(deferredEnds_.begin(), deferredEnds_.end(), id) != deferredEnds_.end();
}

const Touch* Touches::find(int id) const {
  const Touch* ended = nullptr;
  for (const Touch& t : touches_) {
    if (t.id != id) continue;
    if (t.phase != TouchPhase::Ended) return &t;
    ended = &t;
  }
  return ended;
}

void Touches::begin(int id, Vec2 position) {
  if (live(id) != nullptr) {
    // Down again before a held-back end took effect: the finger is simply still down.
    std::erase(deferredEnds_, id);
    move(id, position);
    return;
  }
  touches_.push_back(Touch{id, position, Vec2(0.0f), TouchPhase::Began});
}

void Touches::move(int id, Vec2 position) {
  Touch* t = live(id);
  if (t == nullptr) {
    // This cannot loop: with no live touch, begin() appends one and does not call back.
    begin(id, position);
    return;
  }
  t->delta += position - t->position;
  t->position = position;
  // Began outlasts moves in its first frame, so the start is still seen.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Touches::end(int id, Vec2 position) {
  Touch* t = live(id);
  if (t == nullptr || endDeferred(id)) return;
  t->delta += position - t->position;
  t->position = position;
  if (t->phase == TouchPhase::Began) {
    deferredEnds_.push_back(id);  // keep the tap visible for this frame; it ends at the next
  } else {
    t->phase = TouchPhase::Ended;
  }
}

void Touches::beginFrame() {
  // Old ended touches go first; erasing after the deferred ends are applied would drop those taps
  // before anyone read Ended.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = Vec2(0.0f);
  }
  for (int id : deferredEnds_) {
    if (Touch* t = live(id)) t->phase = TouchPhase::Ended;
  }
  deferredEnds_.clear();
}

}  // namespace sky
