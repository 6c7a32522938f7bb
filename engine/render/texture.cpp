/*
 * Creates OpenGL textures and off-screen render targets and copies their pixels back into
 * pictures. The factories build GL objects inside a unique_ptr, so when a later step fails the
 * destructor frees what was already made. Single-sample and multisampled targets share one class:
 * the first has a colour texture that can be sampled and read, the second has only renderbuffers,
 * and its image leaves through blitTo. Both readback paths end in readBound, which reads whichever
 * framebuffer is bound at that moment. Functions that bind a framebuffer leave 0 bound when they
 * return.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/gl.h"

namespace sky {

namespace {
// glReadPixels fills rows bottom-up; Picture rows run top-down.
Picture readBound(int x, int y, int width, int height, int channels) {
  // Negative sizes become 0, and a channel count other than 3 becomes 4, so the format given to
  // glReadPixels agrees with the stride used below.
  Picture image = Picture::blank(std::max(width, 0), std::max(height, 0), channels == 3 ? 3 : 4);
  if (image.empty()) return image;
  // GL pads rows to 4 bytes by default: an RGB row 5 pixels wide takes 15 bytes in this buffer but
  // would be written as 16, shifting each later row and overrunning the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(image.pixels.size());
  glReadPixels(x, y, image.width, image.height, image.channels == 3 ? GL_RGB : GL_RGBA,
               GL_UNSIGNED_BYTE, rows.data());
  // With 4 rows, picture row 0 comes from GL row 3 and picture row 3 from GL row 0.
  size_t stride = static_cast<size_t>(image.width) * image.channels;
  for (int row = 0; row < image.height; ++row)
    std::memcpy(&image.pixels[row * stride], &rows[(image.height - 1 - row) * stride], stride);
  return image;
}
}  // namespace

std::unique_ptr<Texture> Texture::upload(const Picture& image, bool smooth, Log& log) {
  // The cast comes first so that the product is not computed in int. With fewer bytes than this,
  // glTexImage2D would read past the end of the buffer.
  if (image.empty() ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels) {
    log.error("render: cannot upload an empty or short picture as a texture");
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<Texture> texture(new Texture());
  texture->width_ = image.width;
  texture->height_ = image.height;
  glGenTextures(1, &texture->texture_);
  glBindTexture(GL_TEXTURE_2D, texture->texture_);
  // Picture rows have no padding; under GL's default of 4, an RGB picture 5 pixels wide would be
  // read in steps of 16 bytes instead of 15.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Picture rows run top-down, so texture coordinate v = 0 is the picture's top row.
  glTexImage2D(GL_TEXTURE_2D, 0, image.channels == 3 ? GL_RGB8 : GL_RGBA8, image.width,
               image.height, 0, image.channels == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  // No mipmaps are uploaded, so the minifying filter has to be a plain one; GL's default expects
  // mipmaps and would leave the texture incomplete.
  GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // GL repeats by default, and linear filtering at an edge would then mix in texels from the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

Texture::~Texture() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// Leaves `unit` active, so a later glBindTexture acts on that unit until another is selected.
void Texture::bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture_);
}

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height, int depthBits,
                                                     Log& log) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    log.error("render: render texture size " + std::to_string(width) + "x" +
              std::to_string(height) + " is out of range");
    return nullptr;
  }
  std::unique_ptr<RenderTexture> target(new RenderTexture());
  target->width_ = width;
  target->height_ = height;
  glGenTextures(1, &target->color_);
  glBindTexture(GL_TEXTURE_2D, target->color_);
  // Null data reserves storage without filling it: the contents are undefined until the target is
  // cleared or drawn into.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &target->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->color_, 0);
  if (depthBits > 0) {
    // Depths between the formats round up: 20 bits get the 24-bit format, and more than 24 get the
    // 32-bit float one.
    GLenum format = depthBits <= 16   ? GL_DEPTH_COMPONENT16
                    : depthBits <= 24 ? GL_DEPTH_COMPONENT24
                                      : GL_DEPTH_COMPONENT32F;
    glGenRenderbuffers(1, &target->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, target->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth_);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The status had to be read while the target was bound; unbinding before the test covers success
  // and failure alike.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log.error("render: render texture " + std::to_string(width) + "x" + std::to_string(height) +
              " is incomplete (status " + std::to_string(status) + ")");
    return nullptr;
  }
  return target;
}

RenderTexture::~RenderTexture() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (color_) glDeleteTextures(1, &color_);
}

std::unique_ptr<RenderTexture> RenderTexture::createMultisampled(int width, int height, int samples,
                                                                 Log& log) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    log.error("render: render texture size " + std::to_string(width) + "x" +
              std::to_string(height) + " is out of range");
    return nullptr;
  }
  // `most` starts at 1 so the clamp has a limit even if the query writes nothing. With a limit of
  // 4, a request for 8 gives 4 and a request for 0 gives 1, so samples_ is at least 1 and read()
  // can recognise the target by it.
  GLint most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples = std::max(1, std::min(samples, static_cast<int>(most)));
  std::unique_ptr<RenderTexture> target(new RenderTexture());
  target->width_ = width;
  target->height_ = height;
  target->samples_ = samples;
  glGenFramebuffers(1, &target->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
  unsigned buffers[2];
  glGenRenderbuffers(2, buffers);
  target->colorBuffer_ = buffers[0];
  target->depth_ = buffers[1];
  glBindRenderbuffer(GL_RENDERBUFFER, target->colorBuffer_);
  // Colour and depth need the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            target->colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, target->depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log.error("render: multisampled render texture " + std::to_string(width) + "x" +
              std::to_string(height) + " is incomplete (status " + std::to_string(status) + ")");
    return nullptr;
  }
  return target;
}

void RenderTexture::blitTo(unsigned framebuffer, int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // Equal sizes copy pixel for pixel, which is also the form a multisample resolve requires;
  // linear filtering serves stretched copies.
  const bool same = width == width_ && height == height_;
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  // This resets the draw binding too, so a caller that goes on drawing into `framebuffer` must
  // bind it again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Picture RenderTexture::read(int x, int y, int width, int height, int channels) const {
  // glReadPixels cannot read a multisampled framebuffer; blit it into a single-sample target and
  // read that.
  if (samples_ > 0) return {};
  // The corner is clamped before the size because the room left depends on it: in a target 100
  // wide, x = 90 with width = 20 reads 10 pixels.
  x = std::clamp(x, 0, width_);
  y = std::clamp(y, 0, height_);
  width = std::clamp(width, 0, width_ - x);
  height = std::clamp(height, 0, height_ - y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  Picture image = readBound(x, y, width, height, channels);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

Picture readDefaultFramebuffer(int width, int height, int channels) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return readBound(0, 0, width, height, channels);
}

}  // namespace sky
