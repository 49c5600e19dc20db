#include "Renderer_TextureCoverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using Renderer::TextureCoverage;
using Rect = TextureCoverage::Rect;

// RGBA texels of a width x height texture, all of one alpha but for the
// listed texels, given as (x, y, alpha).
struct Texels {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> rgba;

  Texels(std::int32_t width, std::int32_t height, std::uint8_t alpha = 0)
      : width(width), height(height), rgba(static_cast<std::size_t>(width) * height * 4, 255) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
  }
  Texels& Set(std::int32_t x, std::int32_t y, std::uint8_t alpha) {
    rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = alpha;
    return *this;
  }
  TextureCoverage Coverage() const { return TextureCoverage(rgba.data(), width, height); }
};

std::set<std::pair<int, int>> ShowingBlocks(const TextureCoverage& coverage) {
  std::set<std::pair<int, int>> blocks;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (coverage.Shows(column, row)) blocks.insert({column, row});
    }
  }
  return blocks;
}

void ExpectRects(const std::vector<Rect>& actual, const std::vector<Rect>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].u0, expected[i].u0) << what << " rect " << i;
    EXPECT_EQ(actual[i].v0, expected[i].v0) << what << " rect " << i;
    EXPECT_EQ(actual[i].u1, expected[i].u1) << what << " rect " << i;
    EXPECT_EQ(actual[i].v1, expected[i].v1) << what << " rect " << i;
  }
}

// A texel with alpha shows in its own block and in every block within one
// texel of it, where a bilinear sample can still reach it.
TEST(TextureCoverage, ATexelShowsInTheBlocksItsFilterReaches) {
  struct Case {
    std::int32_t x, y;
    std::set<std::pair<int, int>> blocks;
  };
  const Case cases[] = {
      {20, 5, {{1, 0}}},
      {16, 5, {{0, 0}, {1, 0}}},
      {15, 5, {{0, 0}, {1, 0}}},
      {14, 5, {{0, 0}}},
      {31, 16, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
      {63, 31, {{3, 1}}},
  };
  for (const Case& c : cases) {
    const TextureCoverage coverage = Texels(64, 32).Set(c.x, c.y, 1).Coverage();
    EXPECT_EQ(ShowingBlocks(coverage), c.blocks) << "texel " << c.x << ", " << c.y;
    EXPECT_FALSE(coverage.IsOpaque());
    EXPECT_FALSE(coverage.IsClear());
  }
  EXPECT_TRUE(Texels(64, 32).Coverage().IsClear());
  EXPECT_TRUE(ShowingBlocks(Texels(64, 32).Coverage()).empty());
  EXPECT_TRUE(Texels(20, 10, 255).Coverage().IsOpaque());
  EXPECT_FALSE(Texels(20, 10, 255).Set(19, 9, 254).Coverage().IsOpaque());
}

// Runs of showing blocks make a rectangle per row, grown downwards while the
// next row runs the same; the quad's coordinates follow the cell, flipped
// or not, and stop at its edges.
// Per alpha, the centred rectangle that holds every texel of that alpha or
// more with the texel its filter reaches beyond it, as parts of the half
// sizes: a 16 x 8 image whose texel (4, 3) has alpha 200, (12, 1) alpha 20
// and (0, 5) on the edge alpha 3.
TEST(TextureCoverage, EachAlphaReachesAsFarAsItsFarthestTexelsFootprint) {
  const TextureCoverage coverage = Texels(16, 8).Set(4, 3, 200).Set(12, 1, 20).Set(0, 5, 3).Coverage();
  struct Case {
    std::int32_t alpha;
    float x, y;
  };
  // Texel (4, 3) lies 3.5 texels left of the centre and 0.5 up: with one
  // texel more, 4.5 of 8 and 1.5 of 4; (12, 1) 4.5 right and 2.5 up.
  const Case cases[] = {
      {255, 0.0f, 0.0f},       {201, 0.0f, 0.0f},         {200, 4.5f / 8, 1.5f / 4},
      {21, 4.5f / 8, 1.5f / 4}, {20, 5.5f / 8, 3.5f / 4}, {4, 5.5f / 8, 3.5f / 4},
      {3, 1.0f, 3.5f / 4},      {1, 1.0f, 3.5f / 4},       {0, 1.0f, 3.5f / 4},
  };
  for (const Case& c : cases) {
    const TextureCoverage::Reach reach = coverage.ReachOfAlpha(c.alpha);
    EXPECT_EQ(reach.x, c.x) << c.alpha;
    EXPECT_EQ(reach.y, c.y) << c.alpha;
  }
  EXPECT_EQ(TextureCoverage().ReachOfAlpha(1).x, 1.0f) << "an empty image keeps nothing out";
}

// The bands of whole opaque columns and rows along each edge: what a frame
// drawn over a picture hides. Rows may come in any order; a row never given
// leaves no edge known.
TEST(TextureCoverage, OpaqueEdgesCountWholeColumnsAndRowsFromEachSide) {
  using Edges = std::vector<std::int32_t>;  // from s = 0, s = 1, t = 0, t = 1
  const auto edgesOf = [](const TextureCoverage& coverage) {
    const TextureCoverage::OpaqueEdges& e = coverage.GetOpaqueEdges();
    return Edges{e.fromS0, e.fromS1, e.fromT0, e.fromT1};
  };
  // A 10 x 8 frame: 2 columns on the left, 1 on the right, 3 rows at t = 0, 1 at t = 1.
  Texels frame(10, 8, 255);
  for (int y = 3; y < 7; ++y) {
    for (int x = 2; x < 9; ++x) frame.Set(x, y, 0);
  }
  Texels chipped = frame;
  chipped.Set(1, 5, 254);  // one texel short of opaque in the left band
  Texels lidless = frame;
  lidless.Set(4, 7, 0);  // the top row not whole
  struct Case {
    const char* what;
    Texels texels;
    Edges edges;
  };
  const Case cases[] = {
      {"all opaque", Texels(4, 3, 255), {4, 4, 3, 3}},
      {"all clear", Texels(4, 3, 0), {0, 0, 0, 0}},
      {"a frame", frame, {2, 1, 3, 1}},
      {"a chipped left band", chipped, {1, 1, 3, 1}},
      {"no whole top row", lidless, {2, 1, 3, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(edgesOf(c.texels.Coverage()), c.edges) << c.what;

  TextureCoverage backwards(frame.width, frame.height);
  for (int y = frame.height - 1; y >= 0; --y) backwards.AddRow(y, frame.rgba.data() + y * frame.width * 4);
  backwards.Finish();
  EXPECT_EQ(edgesOf(backwards), (Edges{2, 1, 3, 1})) << "rows given top down";
  TextureCoverage gap(frame.width, frame.height);
  for (int y = 0; y < frame.height; ++y) {
    if (y != 5) gap.AddRow(y, frame.rgba.data() + y * frame.width * 4);
  }
  gap.Finish();
  EXPECT_EQ(edgesOf(gap), (Edges{0, 0, 3, 1})) << "a row never given";
}

TEST(TextureCoverage, VisibleRectsCoverTheShowingBlocksInsideTheCell) {
  // Blocks (0..1, 0..1) show, and block (3, 1); 64 x 32 texels, 4 x 2 blocks.
  Texels texels(64, 32);
  for (int y = 2; y < 30; ++y) texels.Set(8, y, 200).Set(20, y, 200);
  texels.Set(56, 24, 9);
  const TextureCoverage coverage = texels.Coverage();

  ExpectRects(coverage.VisibleRects(0, 0, 1, 1), {{0.0f, 0.0f, 0.5f, 1.0f}, {0.75f, 0.5f, 1.0f, 1.0f}}, "whole");
  ExpectRects(coverage.VisibleRects(1, 0, 0, 1), {{0.5f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.5f, 0.25f, 1.0f}},
              "flipped across");
  // The right half of the texture, the top row of blocks: only block (3, 1).
  ExpectRects(coverage.VisibleRects(0.5f, 0.25f, 1.0f, 1.0f), {{0.5f, 1.0f / 3.0f, 1.0f, 1.0f}}, "a cell");
  ExpectRects(coverage.VisibleRects(0.5f, 0.0f, 0.75f, 0.5f), {}, "a cell that shows nothing");
  ExpectRects(coverage.VisibleRects(-0.5f, 0, 1, 1), {{0.0f, 0.0f, 1.0f, 1.0f}}, "past the edge, where clamping repeats it");
  EXPECT_EQ(&coverage.VisibleRects(0, 0, 1, 1), &coverage.VisibleRects(0, 0, 1, 1)) << "kept per cell";
}

}  // namespace
