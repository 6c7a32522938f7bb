#include "engine/render/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/render/gl.h"

namespace sky {

ShadowView shadowViewFor(const CameraView& camera, float aspect, glm::vec3 sunDirection,
                         float distance, int mapSize) {
  const float nearEnd = camera.nearClip;
  const float farEnd = std::max(std::min(camera.farClip, distance), nearEnd + 1.0f);
  const float tanY = std::tan(glm::radians(glm::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const float tanX = tanY * (camera.aspect > 0 ? camera.aspect : aspect);
  const float k = tanX * tanX + tanY * tanY;
  // The smallest sphere through the slice's near and far corners has its centre on the
  // view axis; a wide view puts it past the far end, where the far corners alone bound it.
  const float along = std::min((nearEnd + farEnd) * 0.5f * (1.0f + k), farEnd);
  const float radius =
      std::ceil(std::sqrt((farEnd - along) * (farEnd - along) + farEnd * farEnd * k));
  const glm::vec3 centre = camera.position + cameraForward(camera) * along;

  const glm::vec3 toLight = -glm::normalize(sunDirection);
  const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Moving the centre in whole texels across the light's view keeps the texels of the map
  // on the same spots of the world from frame to frame.
  const glm::mat4 turn = glm::lookAt(glm::vec3(0), -toLight, up);
  const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  glm::vec3 inLight = glm::vec3(turn * glm::vec4(centre, 1.0f));
  inLight.x = std::floor(inLight.x / texel) * texel;
  inLight.y = std::floor(inLight.y / texel) * texel;
  const glm::vec3 snapped = glm::vec3(glm::inverse(turn) * glm::vec4(inLight, 1.0f));

  // Casters outside the sphere but between it and the sun still throw shade into it.
  const float behind = 2.0f * radius;
  const glm::mat4 view = glm::lookAt(snapped + toLight * (radius + behind), snapped, up);
  const glm::mat4 projection =
      glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
  ShadowView out;
  out.viewProjection = projection * view;
  const glm::mat4 toUnit = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  out.toMap = toUnit * out.viewProjection;
  out.texelWorld = texel;
  out.depthRange = 2.0f * radius + behind;
  return out;
}

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  size_ = 0;
}

bool ShadowMap::resize(int size) {
  if (size == asked_ && texture_) return true;
  release();
  asked_ = size;
  if (size <= 0 || size == refused_) return false;
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  if (size > most) {
    log_.warning("render: a shadow map of " + std::to_string(size) +
                 " texels is more than the GPU's " + std::to_string(most) + "; using " +
                 std::to_string(most));
    size = most;
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparing sampler blends the four nearest comparisons: the
  // shader's taps each come out soft-edged.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Outside the map nothing is in shadow.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log_.error("render: the shadow map of " + std::to_string(size) +
               " texels is incomplete (status " + std::to_string(status) + "); no shadows");
    release();
    refused_ = asked_;
    return false;
  }
  size_ = size;
  return true;
}

void ShadowMap::beginDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace sky
