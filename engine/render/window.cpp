/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps the SDL calls made on it later.
 * Window::open tries a list of video drivers; each attempt brings up video, sets the context
 * attributes, creates the window and then the context, and undoes its own steps before moving on.
 * Once a context exists the Window object owns everything, so the remaining checks can simply
 * return null. The GL functions are loaded only then, because looking them up needs a current
 * context.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <vector>

#include "engine/render/gl.h"

namespace sky {

namespace {

void* lookupGL(const char* name) { return SDL_GL_GetProcAddress(name); }

// Brings up SDL's video subsystem, preferring `driver` (empty: SDL's own choice). SDL counts
// the calls: each Window holds one and gives it back when it closes. When video is already
// up (another window, the input backend), its driver stays.
bool initVideo(const std::string& driver) {
  // Only adds to SDL's count here, so that the matching SDL_QuitSubSystem does not shut video down
  // for its other users.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // The hint is global: left in place, the second headless attempt would ask for the offscreen
  // driver again instead of the default.
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return ok;
}

void requestCoreContext() {
  // Attributes are global to SDL and shape the next window as well as its context, so they are
  // cleared and set before SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::string glString(GLenum name) {
  const GLubyte* s = glGetString(name);
  // glGetString returns null on an error, and building a std::string from null is undefined.
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log) {
  // Headless tries the offscreen driver first; if EGL is missing there, a hidden window of
  // the default driver (Xvfb, a real display) still gives pictures.
  std::vector<std::string> drivers =
      options.headless ? std::vector<std::string>{"offscreen", ""} : std::vector<std::string>{""};
  std::string reasons;
  for (const std::string& driver : drivers) {
    if (!initVideo(driver)) {
      // Each failed attempt adds its reason; they are logged together only if no driver works, so
      // a successful fallback logs no error.
      reasons += " [" + (driver.empty() ? std::string("default") : driver) +
                 " video: " + SDL_GetError() + "]";
      continue;
    }
    requestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!sdlWindow) {
      reasons += std::string(" [window: ") + SDL_GetError() + "]";
      // Gives back the count taken by initVideo; otherwise video would stay up with this driver
      // and the next attempt could not switch.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
      reasons += std::string(" [OpenGL 3.3 core context: ") + SDL_GetError() + "]";
      SDL_DestroyWindow(sdlWindow);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      continue;
    }
    // From here the destructor does the cleanup. A failure below also ends the search: the next
    // driver is not tried.
    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->headless_ = options.headless;
    std::string missing = loadGLFunctions(lookupGL);
    if (!missing.empty()) {
      log.error("render: OpenGL functions missing: " + missing);
      return nullptr;  // the destructor releases the context and the window
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1 gives 41, which pass.
    if (major * 10 + minor < 33) {
      log.error("render: OpenGL 3.3 needed, the context offers " + std::to_string(major) + "." +
                std::to_string(minor));
      return nullptr;
    }
    // The swap interval belongs to the current context, so it can only be set after the context is
    // created.
    SDL_GL_SetSwapInterval(options.vsync && !options.headless ? 1 : 0);
    window->info_ = {glString(GL_VERSION), glString(GL_RENDERER), SDL_GetCurrentVideoDriver()};
    glm::ivec2 d = window->drawableSize();
    log.info("render: OpenGL " + window->info_.version + " on " + window->info_.renderer +
             " (video driver " + window->info_.videoDriver + ", drawable " + std::to_string(d.x) +
             "x" + std::to_string(d.y) + ")");
    return window;
  }
  log.error("render: no OpenGL window could be opened:" + reasons);
  return nullptr;
}

Window::~Window() {
  // Reverse order of creation: the context goes before its window, and the video count is returned
  // last.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

float Window::displayDpi() const {
  float dpi = 0;
  if (!window_) return 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // The first value SDL reports is the diagonal DPI; the horizontal and vertical ones are not
  // asked for.
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0;
  return dpi > 0 ? dpi : 0;
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

unsigned Window::windowId() const { return SDL_GetWindowID(window_); }

void Window::setFullscreen(bool fullscreen) {
  // A headless window stays hidden and keeps its size.
  if (headless_) return;
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

}  // namespace sky
