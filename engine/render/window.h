// The game's window and its OpenGL 3.3 core context (SDL2).
//
// Windowed: a high-DPI aware SDL window; the viewport comes from drawableSize(), which is in
// pixels and may be larger than windowSize() (screen coordinates) on a high-DPI display.
// Headless: no display needed; SDL's "offscreen" video driver gives an EGL context on Mesa's
// llvmpipe (falls back to a hidden window of the default driver, e.g. under Xvfb). Tests,
// benchmarks and the headless runner render into RenderTextures and read the pixels back.
//
// The app creates one Window before any other render object and destroys it last: every
// texture, mesh and shader needs its context current while it lives.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/log.h"

struct SDL_Window;

namespace sky {

struct WindowOptions {
  std::string title = "Skyswat";
  int width = 1280;  // screen coordinates; the drawable may be larger (high DPI)
  int height = 720;
  bool fullscreen = false;  // desktop-resolution fullscreen
  bool resizable = true;
  bool vsync = true;      // ignored when headless
  bool headless = false;  // no visible window, no display needed
};

// What the context turned out to be; logged once when the window opens.
struct GLInfo {
  std::string version;
  std::string renderer;
  std::string videoDriver;  // SDL's driver name: "x11", "wayland", "offscreen", ...
};

class Window {
 public:
  // Opens the window and makes its context current. On failure logs why (naming the SDL
  // or GL error) and returns null; the caller decides whether to go on without rendering.
  static std::unique_ptr<Window> open(const WindowOptions& options, Log& log);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 drawableSize() const;  // pixels; the default framebuffer's viewport
  float displayDpi() const;         // of the display the window is on; 0 when unknown
  glm::ivec2 windowSize() const;    // screen coordinates (what mouse events report)
  bool headless() const { return headless_; }
  const GLInfo& info() const { return info_; }
  SDL_Window* sdlWindow() const { return window_; }
  unsigned windowId() const;

  void setFullscreen(bool fullscreen);
  void setTitle(const std::string& title);
  // Presents the default framebuffer (waits for vsync when it is on).
  void swap();
  void makeCurrent();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool headless_ = false;
  GLInfo info_;
};

}  // namespace sky
