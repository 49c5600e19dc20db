#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Testing {

// A pass's picture read from the back buffer before it would be presented: the test
// display cannot read a front buffer back. Rows are RGB, bottom row first.
class BackBufferPixels {
 public:
  using Rgb = std::array<int, 3>;

  void Read(int pictureWidth, int pictureHeight) {
    width = pictureWidth;
    height = pictureHeight;
    pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }

  // Window pixel (x, y), y counted from the bottom row.
  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
  }

  static ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(actual[c] - expected[c]) > tolerance) {
        return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                             << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                             << expected[2] << ")";
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace Testing
