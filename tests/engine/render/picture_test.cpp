/*
 * Checks PNG output and pixel access of Picture. Encoded images are decoded again with stb_image,
 * an independent reader, so a mistake in the encoder can't cancel itself out. Row 0 is the top row
 * both in memory and in the file.
 */
#include "engine/render/picture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace sky {
namespace {

TEST(Picture, PngKeepsPixelsAndRowOrder) {
  struct Case {
    int channels;
  };
  for (Case c : {Case{3}, Case{4}}) {
    Picture image = Picture::blank(5, 3, c.channels, {0, 0, 255, 255});
    image.set(0, 0, {255, 0, 0, 255});  // top-left red
    image.set(4, 2, {0, 255, 0, 128});  // bottom-right green
    std::vector<std::uint8_t> png = encodePng(image);
    // The PNG signature takes eight bytes, the second of which is 'P'.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    int w = 0, h = 0, n = 0;
    unsigned char* decoded =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(n, c.channels);
    EXPECT_EQ(decoded[0], 255);  // the first pixel in the file is the top-left
    // Row 2, column 4 of a 5-wide image is pixel 14, so byte 42 with three channels and 56 with
    // four.
    const unsigned char* last = decoded + (2 * 5 + 4) * n;
    EXPECT_EQ(last[1], 255);
    if (c.channels == 4) {
      EXPECT_EQ(last[3], 128);
    }
    stbi_image_free(decoded);
  }
}

TEST(Picture, WritingIntoAMissingFolderFailsWithAMessage) {
  Log log;
  EXPECT_FALSE(writePng("/nonexistent-folder/snap.png", Picture::blank(2, 2, 3), log));
  EXPECT_TRUE(log.contains("/nonexistent-folder/snap.png"));
  // A default Picture has no pixels, and writing it must fail even where the folder exists.
  EXPECT_FALSE(writePng("/tmp/empty.png", Picture{}, log));
}

TEST(Picture, OutOfRangeReadsAreZero) {
  Picture image = Picture::blank(2, 2, 3, {9, 9, 9, 255});
  EXPECT_EQ(image.at(1, 1), glm::u8vec4(9, 9, 9, 255));  // RGB reads opaque
  // Column 2 is one past the end of a 2-wide image.
  EXPECT_EQ(image.at(2, 0), glm::u8vec4(0));
  EXPECT_EQ(image.at(0, -1), glm::u8vec4(0));
}

}  // namespace
}  // namespace sky
