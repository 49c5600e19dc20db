/*
 * Checks the clipping of a surface blit against both the surface it reads and the viewport it
 * draws to. A table pairs blits with the expected raster position, zoom, skipped source pixels and
 * remaining size, or with no result when nothing is left to draw. A second test narrows the
 * viewport so that one blit is cut on both sides at once.
 */
#include "Internal_ClippedBlit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ClipCase {
  const char* name;
  Renderer::SurfaceBlit blit;  // the surface is 8 x 4, the viewport 100 x 50
  std::optional<Renderer::ClippedBlit> expected;
};

Renderer::SurfaceBlit Blit(int destX, int destY, int sourceX, int sourceY, int width, int height, bool flipX = false,
                           bool flipY = false) {
  Renderer::SurfaceBlit blit;
  blit.destX = destX;
  blit.destY = destY;
  blit.sourceX = sourceX;
  blit.sourceY = sourceY;
  blit.width = width;
  blit.height = height;
  blit.flipX = flipX;
  blit.flipY = flipY;
  return blit;
}

// raster x, y, zoom x, y, skip pixels, rows, width, height
Renderer::ClippedBlit Drawn(int x, int y, float zoomX, float zoomY, int skipPixels, int skipRows, int width,
                            int height) {
  return Renderer::ClippedBlit{x, y, zoomX, zoomY, skipPixels, skipRows, width, height};
}

// A mirrored blit starts at its far edge and runs backwards with zoom -1, so the cut side decides
// what is skipped. At x = -3 with width 8 it starts at 5, and the three columns lost on the left
// are the last of the source: skip 0. At x = 96 the four columns past 100 are the first of the
// source: skip 4, start at 100. Rows follow the same rule. A negative source position moves the
// destination instead: source x -2 turns 10 into 12 and width 8 into 6.
const ClipCase Cases[] = {
    {"inside", Blit(10, 20, 1, 1, 4, 2), Drawn(10, 20, 1, 1, 1, 1, 4, 2)},
    {"left of the viewport", Blit(-3, 20, 0, 0, 8, 4), Drawn(0, 20, 1, 1, 3, 0, 5, 4)},
    {"below the viewport", Blit(10, -1, 0, 0, 8, 4), Drawn(10, 0, 1, 1, 0, 1, 8, 3)},
    {"right edge", Blit(96, 20, 0, 0, 8, 4), Drawn(96, 20, 1, 1, 0, 0, 4, 4)},
    {"mirrored, cut on the left", Blit(-3, 20, 0, 0, 8, 4, true), Drawn(5, 20, -1, 1, 0, 0, 5, 4)},
    {"mirrored, cut on the right", Blit(96, 20, 0, 0, 8, 4, true), Drawn(100, 20, -1, 1, 4, 0, 4, 4)},
    {"mirrored rows, cut below", Blit(10, -1, 0, 0, 8, 4, false, true), Drawn(10, 3, 1, -1, 0, 0, 8, 3)},
    {"mirrored rows, cut above", Blit(10, 48, 0, 0, 8, 4, false, true), Drawn(10, 50, 1, -1, 0, 2, 8, 2)},
    {"wider than the surface", Blit(10, 20, 5, 0, 8, 4), Drawn(10, 20, 1, 1, 5, 0, 3, 4)},
    {"taller than the surface", Blit(10, 20, 0, 3, 8, 4), Drawn(10, 20, 1, 1, 0, 3, 8, 1)},
    {"before the surface", Blit(10, 20, -2, -1, 8, 4), Drawn(12, 21, 1, 1, 0, 0, 6, 3)},
    {"source beyond the surface", Blit(10, 20, 8, 0, 4, 4), std::nullopt},
    {"wholly left", Blit(-8, 20, 0, 0, 8, 4), std::nullopt},
    {"wholly right", Blit(100, 20, 0, 0, 8, 4), std::nullopt},
    {"wholly above", Blit(10, 50, 0, 0, 8, 4), std::nullopt},
    {"empty", Blit(10, 20, 0, 0, 0, 4), std::nullopt},
};

TEST(ClipSurfaceBlit, CutsToTheSurfaceAndTheViewport) {
  for (const ClipCase& test : Cases) {
    SCOPED_TRACE(test.name);
    const std::optional<Renderer::ClippedBlit> clipped = Renderer::ClipSurfaceBlit(test.blit, 8, 4, 100, 50);
    // Must stop the test on a mismatch, since the expected value is dereferenced below.
    ASSERT_EQ(clipped.has_value(), test.expected.has_value());
    if (!clipped) continue;
    const Renderer::ClippedBlit& expected = *test.expected;
    EXPECT_EQ(clipped->rasterX, expected.rasterX);
    EXPECT_EQ(clipped->rasterY, expected.rasterY);
    EXPECT_EQ(clipped->zoomX, expected.zoomX);
    EXPECT_EQ(clipped->zoomY, expected.zoomY);
    EXPECT_EQ(clipped->skipPixels, expected.skipPixels);
    EXPECT_EQ(clipped->skipRows, expected.skipRows);
    EXPECT_EQ(clipped->width, expected.width);
    EXPECT_EQ(clipped->height, expected.height);
  }
}

// Only the columns cut on the near side are skipped, never those cut on both.
TEST(ClipSurfaceBlit, ABlitWiderThanTheViewportSkipsOnlyTheColumnsBeforeIt) {
  // Covers columns -2 to 5 of a viewport 4 wide: two are cut on each side, but only the left two
  // are skipped.
  const auto plain = Renderer::ClipSurfaceBlit(Blit(-2, 0, 0, 0, 8, 4), 8, 4, 4, 50);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->skipPixels, 2);
  EXPECT_EQ(plain->width, 4);
  // Covers columns -1 to 6: one is cut on the left, three on the right. Mirrored, the source
  // begins on the right, so the skip is 3.
  const auto mirrored = Renderer::ClipSurfaceBlit(Blit(-1, 0, 0, 0, 8, 4, true), 8, 4, 4, 50);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->skipPixels, 3);
  EXPECT_EQ(mirrored->rasterX, 4);
}

}  // namespace
