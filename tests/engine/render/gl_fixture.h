// One headless OpenGL window shared by every GL test of the process (opening one per test
// would cost more than the tests). A test derived from GLTest skips, naming the reason, when
// no OpenGL 3.3 context can be made on this machine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace sky::test {

struct GLHarness {
  Log log;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string failure;  // why there is no window, when there is none
};

// Opened on first use, closed at exit.
GLHarness& glHarness();

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!glHarness().renderer) GTEST_SKIP() << "no OpenGL 3.3 context: " << glHarness().failure;
    glHarness().window->makeCurrent();  // scene tests open windows of their own
  }
  Log& log() { return glHarness().log; }
  Renderer& renderer() { return *glHarness().renderer; }
  std::unique_ptr<RenderTexture> target(int width, int height) {
    return RenderTexture::create(width, height, 24, log());
  }
};

}  // namespace sky::test
