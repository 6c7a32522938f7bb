#include "tests/engine/render/gl_fixture.h"

namespace sky::test {

GLHarness& glHarness() {
  // Never destroyed: closing the context at exit unloads Mesa's driver, and the leak checker
  // then reports the driver's own start-up allocations without a module to blame.
  static GLHarness& harness = *new GLHarness();
  static bool opened = [] {
    WindowOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    harness.window = Window::open(options, harness.log);
    if (harness.window) harness.renderer = Renderer::create(harness.log);
    for (const LogMessage& m : harness.log.messages())
      if (m.level == LogLevel::Error) harness.failure += m.text + "; ";
    return true;
  }();
  (void)opened;
  return harness;
}

}  // namespace sky::test
