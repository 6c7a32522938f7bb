// A camera's off-screen target: its size on the CPU side, the GPU framebuffer made by the
// render device the first time the camera draws into it (so headless runs without a GPU
// still know its size). Shared: a camera and a snapshot component may both hold it.
#pragma once

#include <memory>

namespace sky {

class RenderTexture;

struct TargetTexture {
  TargetTexture(int w, int h, int depth = 24) : width(w), height(h), depthBits(depth) {}
  int width;
  int height;
  int depthBits;                       // 16, 24 or 32; 0 for none
  std::unique_ptr<RenderTexture> gpu;  // made by RenderDevice::gpuTarget
  bool failed = false;                 // the GPU refused it once (logged); not tried again
  ~TargetTexture();
};

}  // namespace sky
