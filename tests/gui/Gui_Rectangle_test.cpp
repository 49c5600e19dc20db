/*
 * Checks the rectangle arithmetic of the GUI: containment, validity, comparison, intersection,
 * clipping with texture coordinates, and the stream format. NRectangle holds left, bottom, width
 * and height, and TRectangle adds a texture coordinate for each of four corners. Most tests are
 * tables of cases, with values picked on either side of a limit. Intersect and ClipTRectangle
 * differ in one rule tested here: the first writes its output even when it returns false, the
 * second leaves it untouched.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Gui_NRectangle.h"
#include "Gui_TRectangle.h"

namespace {

using GUI::NRectangle;
using GUI::TRectangle;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

void ExpectRectangle(const NRectangle& r, float left, float bottom, float width, float height) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.bottom, bottom);
  EXPECT_EQ(r.width, width);
  EXPECT_EQ(r.height, height);
}

// Corners run left bottom, right bottom, right top, left top. The comparison allows for rounding
// because clipped coordinates such as 0.1 have no exact float.
void ExpectTexCoords(const TRectangle& r, const std::array<Math::Point2D, 4>& expected) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(r.GetTexCoord(k).x, expected[static_cast<std::size_t>(k)].x) << "corner " << k;
    EXPECT_FLOAT_EQ(r.GetTexCoord(k).y, expected[static_cast<std::size_t>(k)].y) << "corner " << k;
  }
}

// The rectangle spans 10 to 40 across and 20 to 60 up, both ends included. Ordered comparisons
// with NaN are false, so a NaN point or edge must come out as outside.
TEST(NRectangle, InsideCountsEveryEdgeAndNothingBeyond) {
  const NRectangle r(10.0f, 20.0f, 30.0f, 40.0f);
  struct Case {
    float x, y;
    bool inside;
  };
  const float hair = 0.001f;
  const Case cases[] = {
      {10.0f, 20.0f, true},         {40.0f, 60.0f, true},         {10.0f, 60.0f, true},
      {40.0f, 20.0f, true},         {25.0f, 40.0f, true},         {10.0f - hair, 40.0f, false},
      {40.0f + hair, 40.0f, false}, {25.0f, 20.0f - hair, false}, {25.0f, 60.0f + hair, false},
      {NaN, 40.0f, false},          {25.0f, NaN, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.IsInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
  EXPECT_FALSE(NRectangle(NaN, 0.0f, 10.0f, 10.0f).IsInside(5.0f, 5.0f));
  EXPECT_EQ(r.GetRight(), 40.0f);
  EXPECT_EQ(r.GetTop(), 60.0f);
}

// The limit is inclusive: 1 passes and 0.99 fails, in either direction. There is no upper bound up
// to 1e9.
TEST(NRectangle, ValidNeedsOnePixelEachWay) {
  struct Case {
    float width, height;
    bool valid;
  };
  const Case cases[] = {{1.0f, 1.0f, true},  {0.99f, 5.0f, false}, {5.0f, 0.99f, false},
                        {0.0f, 0.0f, false}, {-3.0f, 4.0f, false}, {NaN, 4.0f, false},
                        {4.0f, NaN, false},  {1e9f, 1e9f, true}};
  for (const Case& c : cases) EXPECT_EQ(NRectangle(0, 0, c.width, c.height).IsValid(), c.valid) << c.width;
}

TEST(NRectangle, InequalityTreatsNaNAsDifferent) {
  const NRectangle a(1, 2, 3, 4);
  EXPECT_FALSE(a != NRectangle(1, 2, 3, 4));
  EXPECT_TRUE(a != NRectangle(1, 2, 3, 5));
  EXPECT_TRUE(a != NRectangle(0, 2, 3, 4));
  const NRectangle n(NaN, 2, 3, 4);
  // The same object stands on both sides, so a shortcut that compares addresses would break this.
  EXPECT_TRUE(n != n);
}

TEST(NRectangle, IntersectWritesTheOverlapAndTellsWhetherItIsValid) {
  struct Case {
    const char* name;
    NRectangle a, b;
    NRectangle expected;
    bool valid;
  };
  // The overlap runs from the larger left to the smaller right, and likewise upwards. For the
  // disjoint pair that is 30 to 10 and 40 to 10, giving a width of -20 and a height of -30, which
  // are written out as they are.
  const Case cases[] = {
      {"overlap", {0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}, true},
      {"shared edge", {0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, false},
      {"half a pixel wide", {0, 0, 10.5f, 10}, {10, 0, 10, 10}, {10, 0, 0.5f, 10}, false},
      {"exactly one pixel", {0, 0, 11, 11}, {10, 10, 10, 10}, {10, 10, 1, 1}, true},
      {"disjoint", {0, 0, 10, 10}, {30, 40, 5, 5}, {30, 40, -20, -30}, false},
      {"inside", {0, 0, 800, 600}, {5, 6, 7, 8}, {5, 6, 7, 8}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the cases expects 99, so an output that was not written shows up.
    NRectangle out(99, 99, 99, 99);
    EXPECT_EQ(GUI::Intersect(out, c.a, c.b), c.valid);
    ExpectRectangle(out, c.expected.left, c.expected.bottom, c.expected.width, c.expected.height);
  }
}

TEST(TRectangle, ClipCutsTextureCoordinatesInProportion) {
  struct Case {
    const char* name;
    TRectangle source;
    NRectangle clip;
    NRectangle expected;
    std::array<Math::Point2D, 4> uv;
  };
  // Here u falls from 1 to 0 from left to right. Cutting at x = 50 must leave 0.5 to 0, not 0.5 to
  // 1.
  TRectangle mirrored(0, 0, 100, 100);
  mirrored.SetTexCoord(0, {1, 0});
  mirrored.SetTexCoord(1, {0, 0});
  mirrored.SetTexCoord(2, {0, 1});
  mirrored.SetTexCoord(3, {1, 1});
  // This one maps only u 0.25 to 0.75 and v 0.5 to 1. Keeping the lower left quarter gives u up to
  // 0.25 + 0.5 * 0.5 = 0.5 and v up to 0.75.
  TRectangle region(0, 0, 100, 100);
  region.SetTexCoord(0, {0.25f, 0.5f});
  region.SetTexCoord(1, {0.75f, 0.5f});
  region.SetTexCoord(2, {0.75f, 1.0f});
  region.SetTexCoord(3, {0.25f, 1.0f});
  const Case cases[] = {
      {"left half cut", TRectangle(0, 0, 100, 100), {50, 0, 100, 100}, {50, 0, 50, 100},
       {{{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}}},
      {"wholly inside keeps its mapping", TRectangle(10, 10, 20, 20), {0, 0, 800, 600}, {10, 10, 20, 20},
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
      {"cut on all sides", TRectangle(0, 0, 100, 100), {10, 20, 60, 50}, {10, 20, 60, 50},
       {{{0.1f, 0.2f}, {0.7f, 0.2f}, {0.7f, 0.7f}, {0.1f, 0.7f}}}},
      {"mirrored keeps its direction", mirrored, {50, 0, 100, 100}, {50, 0, 50, 100},
       {{{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}}},
      {"sub-region of a texture", region, {0, 0, 50, 50}, {0, 0, 50, 50},
       {{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.75f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRectangle out;
    ASSERT_TRUE(GUI::ClipTRectangle(out, c.source, c.clip));
    ExpectRectangle(out, c.expected.left, c.expected.bottom, c.expected.width, c.expected.height);
    ExpectTexCoords(out, c.uv);
  }
}

TEST(TRectangle, AFailedClipLeavesTheOutputAlone) {
  // Against a source spanning 100 to 150 across, the first and last clips miss it and the middle
  // one ends at 100.5, an overlap of half a pixel.
  const NRectangle clips[] = {{0, 0, 10, 10}, {90, 0, 10.5f, 10}, {200, 200, 5, 5}};
  const TRectangle thin(100, 0, 0.5f, 10);  // narrower than a pixel: never reaches the division
  for (const NRectangle& clip : clips) {
    TRectangle out(1, 2, 3, 4);
    out.SetTexCoord(2, {7, 8});
    EXPECT_FALSE(GUI::ClipTRectangle(out, TRectangle(100, 0, 50, 50), clip));
    EXPECT_FALSE(GUI::ClipTRectangle(out, thin, NRectangle(0, 0, 800, 600)));
    ExpectRectangle(out, 1, 2, 3, 4);
    EXPECT_EQ(out.GetTexCoord(2), Math::Point2D(7, 8));
  }
}

TEST(TRectangle, StreamFormsMatchTheirByteImagesAndRoundTrip) {
  TRectangle r(1, 2, 3, 4);
  r.SetTexCoord(0, {0.5f, 0.25f});
  r.SetTexCoord(3, {0.125f, 2});
  Core::MemoryFile file;
  // The cast selects the plain form of four floats; without it r would be written twice with its
  // texture coordinates.
  file << static_cast<const NRectangle&>(r) << r;
  Testing::ByteImage image;
  image.bytes.reserve(64);
  image.F32s({1, 2, 3, 4});
  // Corners 1 and 2 were not set, so their defaults (1, 0) and (1, 1) are expected. Twelve floats
  // make 48 bytes, and with the 16 before them 64.
  image.F32s({1, 2, 3, 4, 0.5f, 0.25f, 1, 0, 1, 1, 0.125f, 2});
  const std::vector<std::uint8_t> expected = image.bytes;
  ASSERT_EQ(file.GetBuffer().bytes, expected);
  EXPECT_EQ(static_cast<int>(expected.size()), 16 + TRectangle::RecordBytes);

  // Reading starts from the hand-built image, so the reader is checked independently of the
  // writer.
  Core::MemoryFile in(expected.data(), static_cast<int>(expected.size()));
  NRectangle plain;
  TRectangle textured;
  in >> plain >> textured;
  EXPECT_FALSE(in.HasFailed());
  ExpectRectangle(plain, 1, 2, 3, 4);
  // Writing both again also compares the texture coordinates, which ExpectRectangle does not look
  // at.
  Core::MemoryFile again;
  again << plain << textured;
  EXPECT_EQ(again.GetBuffer().bytes, expected);
}

TEST(TRectangle, TexCoordIndicesOutsideTheCornersAreIgnored) {
  TRectangle r;
  r.SetTexCoord(4, {9, 9});
  r.SetTexCoord(-1, {9, 9});
  EXPECT_EQ(r.GetTexCoord(4), Math::Point2D());
  EXPECT_EQ(r.GetTexCoord(-1), Math::Point2D());
  // The ignored writes must not have landed in a real corner either, so all four still hold their
  // defaults.
  ExpectTexCoords(r, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
}

}  // namespace
