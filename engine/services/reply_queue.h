// The queue through which a game-services client answers: a reply posted during frame N runs
// in the pump of frame N+1 (plus any extra frames of delay), in posting order, never inside
// the call that posted it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace sky {

class ReplyQueue {
 public:
  // `extraFrames` (>= 0) delays the reply by that many more pumps (a slow backend).
  void post(std::function<void()> reply, int extraFrames = 0);
  // Runs the replies that are due. Replies posted while it runs wait for a later pump; a
  // nested call (a reply that pumps) does nothing.
  void pump();
  std::size_t pending() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t due;
    std::function<void()> reply;
  };
  std::uint64_t pumps_ = 0;
  std::vector<Entry> entries_;
  bool pumping_ = false;
};

}  // namespace sky
