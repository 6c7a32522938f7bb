// Game time, owned by the Engine and advanced in one place: Engine::stepFrame.
#pragma once

namespace sky {

struct Time {
  // Seconds. Inside a physics step `deltaTime` is the fixed step.
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  // Real frame time is capped before scaling, so one long stall does not explode physics.
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;          // game time since start (scaled)
  double fixedTime = 0;     // game time of the last physics step
  double unscaledTime = 0;  // real time since start
  long frameCount = 0;
  // Frame cap the windowed app honours; -1 means as fast as vsync allows.
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

}  // namespace sky
