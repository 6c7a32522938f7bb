/*
 * Stamps each reply with the number of the pump it is due in, and each pump takes the due ones out
 * before running them.
 */
#include "engine/services/reply_queue.h"

#include <algorithm>

namespace sky {

void ReplyQueue::post(std::function<void()> reply, int extraFrames) {
  entries_.push_back(
      {pumps_ + 1 + static_cast<std::uint64_t>(std::max(0, extraFrames)), std::move(reply)});
}

void ReplyQueue::pump() {
  if (pumping_) return;
  pumping_ = true;
  ++pumps_;
  std::vector<Entry> due;
  auto notDue = std::stable_partition(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.due > pumps_; });
  // Moved out first because a reply may post, which can reallocate entries_.
  std::move(notDue, entries_.end(), std::back_inserter(due));
  entries_.erase(notDue, entries_.end());
  for (Entry& e : due) e.reply();
  pumping_ = false;
}

}  // namespace sky
