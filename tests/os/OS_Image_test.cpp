#include "OS_Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

OS::Bitmap Row(std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
  OS::Bitmap bitmap;
  bitmap.width = static_cast<int>(pixels.size());
  bitmap.height = 1;
  for (const auto& pixel : pixels) bitmap.pixels.insert(bitmap.pixels.end(), pixel.begin(), pixel.end());
  return bitmap;
}

// Mip levels are made by reducing images with transparent parts: a clear
// pixel's colour must not tint the visible ones it is averaged with.
TEST(ResizeImage, ClearPixelsDoNotTintTheVisibleOnes) {
  OS::Bitmap out;
  ASSERT_TRUE(OS::ResizeImage(Row({{255, 0, 0, 255}, {0, 255, 0, 0}}), 1, 1, out));
  ASSERT_EQ(out.pixels.size(), 4u);
  EXPECT_EQ(out.pixels[0], 255);
  EXPECT_EQ(out.pixels[1], 0);
  EXPECT_NEAR(out.pixels[3], 128, 1);
}

TEST(ResizeImage, ReducesAndEnlargesOneColourToItself) {
  const OS::Bitmap source = Row({{10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}});
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{9, 5}}) {
    OS::Bitmap out;
    ASSERT_TRUE(OS::ResizeImage(source, width, height, out));
    EXPECT_EQ(out.width, width);
    EXPECT_EQ(out.height, height);
    ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
      EXPECT_NEAR(out.pixels[i], 10, 1);
      EXPECT_NEAR(out.pixels[i + 2], 30, 1);
      EXPECT_EQ(out.pixels[i + 3], 255);
    }
  }
}

TEST(ResizeImage, RefusesEmptyOrShortSourcesAndEmptyTargets) {
  OS::Bitmap out;
  OS::Bitmap shortSource = Row({{1, 2, 3, 4}});
  shortSource.width = 2;
  EXPECT_FALSE(OS::ResizeImage(shortSource, 1, 1, out));
  EXPECT_FALSE(OS::ResizeImage(OS::Bitmap(), 1, 1, out));
  EXPECT_FALSE(OS::ResizeImage(Row({{1, 2, 3, 4}}), 0, 1, out));
  EXPECT_TRUE(out.pixels.empty());
}

}  // namespace
