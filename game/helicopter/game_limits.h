// The class-wide count of the world-limit trigger, which the wave manager reads every
// frame and resets at each level start. The trigger's behaviour itself is added to this
// class by the world-limit work; until then the class carries only this field and is
// not registered.
#pragma once

#include "engine/core/component.h"

namespace sky {

class GameLimits : public Component {
  SKY_COMPONENT(GameLimits)
 public:
  // Enemies of the level removed without a kill: left the world alive, or an exploded
  // flyer cleared away. Counted up by the world limits and the flying cockroach.
  static inline int enemiesOutScene = 0;
};

}  // namespace sky
