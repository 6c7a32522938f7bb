// Finding the player's helicopter by its tag.
#pragma once

namespace sky {

class Scene;
class GameObject;

// The first active object tagged "Player" that has not been destroyed this frame. While a
// helicopter is being replaced the old one keeps its tag until the end of the frame; this
// skips it, so whoever looks finds the new one at once.
GameObject* findLivePlayer(Scene& scene);

}  // namespace sky
