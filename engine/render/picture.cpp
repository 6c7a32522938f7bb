/*
 * Makes, reads and changes 8-bit pictures in memory and turns them into PNG bytes or files. Pixels
 * lie in one tightly packed array, row after row, and at() and set() find a pixel by the same
 * offset after a bounds test. writePng() goes through encodePng(), where an empty result means
 * failure.
 */
#include "engine/render/picture.h"

#include <stb_image_write.h>

#include <cstdio>

namespace sky {

Picture Picture::blank(int width, int height, int channels, glm::u8vec4 fill) {
  Picture image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels.resize(static_cast<size_t>(width) * height * channels);
  for (size_t i = 0; i < image.pixels.size(); i += channels)
    for (int c = 0; c < channels; ++c) image.pixels[i + c] = fill[c];
  return image;
}

glm::u8vec4 Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // The cast makes the product run in size_t instead of int. At width 4 with 3 channels, pixel (1,
  // 2) starts at byte (2 * 4 + 1) * 3 = 27.
  const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
  return {p[0], p[1], p[2], channels == 4 ? p[3] : 255};
}

void Picture::set(int x, int y, glm::u8vec4 color) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
  for (int c = 0; c < channels; ++c) p[c] = color[c];
}

std::vector<std::uint8_t> encodePng(const Picture& image) {
  std::vector<std::uint8_t> bytes;
  if (image.empty() ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels)
    return bytes;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches the vector
  // through the context.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
  };
  if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, image.channels,
                              image.pixels.data(), image.width * image.channels))
    bytes.clear();
  return bytes;
}

bool writePng(const std::string& path, const Picture& image, Log& log) {
  std::vector<std::uint8_t> bytes = encodePng(image);
  if (bytes.empty()) {
    log.error("render: cannot encode an empty picture as PNG for " + path);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    log.error("render: cannot write " + path);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose() stands first so that the file is closed even after a short write; it also flushes, so
  // a full disk may show only here.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) log.error("render: writing " + path + " failed");
  return ok;
}

}  // namespace sky
