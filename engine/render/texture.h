// GPU pictures: Texture (sampled by the canvas, upload from an Picture) and RenderTexture
// (an off-screen framebuffer a camera renders into, read back into an Picture).
// Both need the window's context current when made and destroyed.
#pragma once

#include <memory>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace sky {

class Texture {
 public:
  // `smooth`: linear filtering (text, sprites); otherwise nearest.
  static std::unique_ptr<Texture> upload(const Picture& image, bool smooth, Log& log);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned id() const { return texture_; }
  void bind(int unit) const;

 private:
  Texture() = default;
  unsigned texture_ = 0;
  int width_ = 0, height_ = 0;
  int samples_ = 0;
};

class RenderTexture {
 public:
  // An RGBA8 colour texture with a depth buffer of `depthBits` (16, 24 or 32; 0 for none).
  // Logs and returns null when the size is not positive or the framebuffer is incomplete.
  static std::unique_ptr<RenderTexture> create(int width, int height, int depthBits, Log& log);
  // A multisampled target (`samples` > 1; clamped to what the GPU offers): colour and depth
  // are renderbuffers, so it is only drawn into and copied out with blitTo (which resolves
  // it); it has no colour texture and read() returns an empty picture.
  static std::unique_ptr<RenderTexture> createMultisampled(int width, int height, int samples,
                                                           Log& log);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned framebuffer() const { return framebuffer_; }
  unsigned colorTexture() const { return color_; }
  // Copies the rectangle at (x, y) (pixels from the bottom-left) of `width` x `height`,
  // clamped to the texture, into an Picture of 3 (RGB) or 4 (RGBA) channels, top row first.
  Picture read(int x, int y, int width, int height, int channels) const;
  Picture read(int channels = 4) const { return read(0, 0, width_, height_, channels); }
  int samples() const { return samples_; }
  // Copies the colour into `framebuffer` (0: the window's) of `width` x `height`, stretched
  // with linear filtering. A multisampled texture resolves only into the same size.
  void blitTo(unsigned framebuffer, int width, int height) const;

 private:
  RenderTexture() = default;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  unsigned colorBuffer_ = 0;  // multisampled colour
  int width_ = 0, height_ = 0;
  int samples_ = 0;
};

// Reads the bound window framebuffer (after rendering, before swap) the same way.
Picture readDefaultFramebuffer(int width, int height, int channels);

}  // namespace sky
