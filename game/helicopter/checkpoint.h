// Checkpoint: a trigger of a flying course (a trigger collider on the same object). Every
// entry of any collider writes "Activate" to the log and invokes CheckpointActivated once;
// an exit does nothing. The course adds and removes its handlers.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace sky {

class Checkpoint : public Component {
  SKY_COMPONENT(Checkpoint)
 public:
  // A multicast callback without arguments: handlers are called in the order added.
  class Callback {
   public:
    using Handler = std::function<void()>;
    // Returns an id for remove(); ids are never reused.
    int add(Handler handler);
    void remove(int id);
    bool empty() const { return handlers_.empty(); }
    void invoke() const;

   private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
  };

  Callback CheckpointActivated;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace sky
