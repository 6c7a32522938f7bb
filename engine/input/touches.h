// Active touches, in the order they began (the game reads "the touch at index i").
//
// Positions are screen pixels, origin bottom-left, y up. A touch reads Began in the frame
// it starts, Moved in frames it moved, Stationary otherwise, and Ended in the frame it
// lifts; it is gone from the list at the next frame. A touch that begins and ends within
// one frame still reads Began for that frame and Ended in the next, so quick taps are seen.
#pragma once

#include <vector>

#include "engine/math/types.h"

namespace sky {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;                  // the platform's finger id, stable while the touch lasts
  Vec2 position = Vec2(0.0f);  // pixels
  Vec2 delta = Vec2(0.0f);     // movement this frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

class Touches {
 public:
  // From the backend, between beginFrame() calls. A begin for an id that is already down
  // acts as a move; a move for an unknown id starts it (a missed begin is not fatal); an
  // end for an unknown id is ignored.
  void begin(int id, Vec2 position);
  void move(int id, Vec2 position);
  void end(int id, Vec2 position);

  const std::vector<Touch>& list() const { return touches_; }
  int count() const { return static_cast<int>(touches_.size()); }
  // The touch with this id that has not ended (or, failing that, one that ended this
  // frame); nullptr when there is none.
  const Touch* find(int id) const;

  // Called by Input::beginFrame, once per frame before new events: drops ended touches,
  // makes the others Stationary with zero delta and applies ends held back from a
  // one-frame tap.
  void beginFrame();

 private:
  Touch* live(int id);  // the touch with this id that has not ended
  bool endDeferred(int id) const;

  std::vector<Touch> touches_;
  std::vector<int> deferredEnds_;  // ids of taps that began and ended in this frame
};

}  // namespace sky
