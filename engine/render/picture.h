// CPU pictures: read-back results, procedural sprites, font atlases; PNG encoding.
// Rows run top to bottom (row 0 is the top of the picture, as in a PNG file); read-back
// from OpenGL flips its bottom-up rows into this order.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace sky {

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;  // 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<std::uint8_t> pixels;

  static Picture blank(int width, int height, int channels, glm::u8vec4 fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  // (x, y) from the top-left; alpha reads 255 in an RGB picture. Out of range: all zero.
  glm::u8vec4 at(int x, int y) const;
  void set(int x, int y, glm::u8vec4 color);
};

// PNG bytes of the picture (stb_image_write); empty when the picture is empty.
std::vector<std::uint8_t> encodePng(const Picture& image);
// Writes the PNG to `path`, replacing a file of that name. Logs and returns false on failure
// (missing folder, no permission); nothing else happens.
bool writePng(const std::string& path, const Picture& image, Log& log);

}  // namespace sky
