#include "game/helicopter/checkpoint.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace sky {

int Checkpoint::Callback::add(Handler handler) {
  handlers_.emplace_back(next_, std::move(handler));
  return next_++;
}

void Checkpoint::Callback::remove(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void Checkpoint::Callback::invoke() const {
  // A copy: a handler may add or remove handlers while it runs.
  const auto handlers = handlers_;
  for (const auto& [id, handler] : handlers)
    if (handler) handler();
}

void Checkpoint::onTriggerEnter(Collider&) {
  engine().log.info("Activate");
  if (!CheckpointActivated.empty()) CheckpointActivated.invoke();
}

}  // namespace sky
