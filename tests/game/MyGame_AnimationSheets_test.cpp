#include "MyGame_AnimationSheets.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <tuple>

#include "OS_Image.h"
#include "OS_Path.h"

namespace {

using GameAssets::DemoBallSheet;
using GameAssets::FrameGridSheet;

const std::uint8_t* PixelOf(const OS::Bitmap& image, int x, int y) {
  return &image.pixels[4 * (static_cast<std::size_t>(y) * image.width + x)];
}

bool Decode(const char* fileName, OS::Bitmap& image) {
  return OS::DecodeImage(OS::ExecutableFolder() + GameAssets::AnimationFolder + fileName, image);
}

// Each cell one opaque colour of the table, all eight apart, counted from
// the top left: the frame tests read a frame's colour back from the screen.
TEST(GeneratedSheets, TheFrameGridHoldsEightOpaqueCellsOfItsTablesColours) {
  OS::Bitmap image;
  ASSERT_TRUE(Decode(FrameGridSheet::FileName, image));
  ASSERT_EQ(std::make_tuple(image.width, image.height), std::make_tuple(256, 128));
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const FrameGridSheet::Rgb& c =
          FrameGridSheet::CellColors[(y / FrameGridSheet::CellSize) * FrameGridSheet::Columns +
                                     x / FrameGridSheet::CellSize];
      const std::uint8_t* p = PixelOf(image, x, y);
      ASSERT_EQ(std::make_tuple(p[0], p[1], p[2], p[3]), std::make_tuple(c.r, c.g, c.b, std::uint8_t{255}))
          << x << "," << y;
    }
  }
  for (const FrameGridSheet::Rgb& c : FrameGridSheet::CellColors) colours.insert({c.r, c.g, c.b});
  EXPECT_EQ(colours.size(), 8u);
}

// Frames of the ball side by side: each has opaque pixels in its middle and
// clear corners.
TEST(GeneratedSheets, TheDemoBallSheetHoldsOneBallPerFrame) {
  OS::Bitmap image;
  ASSERT_TRUE(Decode(DemoBallSheet::FileName, image));
  ASSERT_EQ(std::make_tuple(image.width, image.height),
            std::make_tuple(DemoBallSheet::FrameSize * DemoBallSheet::FrameCount, DemoBallSheet::FrameSize));
  constexpr int Size = DemoBallSheet::FrameSize;
  for (int frame = 0; frame < DemoBallSheet::FrameCount; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(PixelOf(image, frame * Size, 0)[3], 0);
    EXPECT_EQ(PixelOf(image, frame * Size + Size - 1, 0)[3], 0);
    EXPECT_EQ(PixelOf(image, frame * Size + Size / 2, Size - 24)[3], 255);
  }
}

}  // namespace
