#pragma once

#include <cstdint>
#include <string_view>

namespace GameAssets {

// The sprite sheets the engine's own code and tests open, as engine paths
// below the executable's folder. Saved sprites find their sheets again in
// this folder by file name alone, so every sheet lies directly in it. The
// asset generator paints them from these very entries.
constexpr const char* AnimationFolder = "\\Resources\\Animations\\";

// The stand-in level's ball: frames side by side in one row, an orange ball
// flattening as it lands, its bottom on the same line in every frame.
struct DemoBallSheet {
  static constexpr const char* FileName = "DemoBall.png";
  static constexpr int FrameSize = 64;
  static constexpr int FrameCount = 4;
};

// A test card for frame cutting: 4 x 2 cells of 64 x 64 pixels, each one
// opaque colour, cell (column, row) counted from the top left.
struct FrameGridSheet {
  static constexpr const char* FileName = "FrameGrid.png";
  static constexpr int Columns = 4;
  static constexpr int Rows = 2;
  static constexpr int CellSize = 64;
  struct Rgb {
    std::uint8_t r, g, b;
  };
  // Row by row; no two share a channel pattern, so each reads back apart.
  static constexpr Rgb CellColors[Columns * Rows] = {
      {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
      {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {255, 128, 0},
  };
};

// Pictures kept together in one picture sheet (Renderer_PictureSheet.h),
// each still named by its own file name (without ".png") in the tables. The
// level select's buttons, normal and hover pictures alike, are drawn one
// after another: from one texture they are drawn as one, and a button that
// lights up binds nothing new.
struct PictureSheet {
  const char* fileName;
  const char* const* pictures;
  int pictureCount;
};

constexpr const char* LevelSelectButtonPictures[] = {
    "Level1Bn",  "Level1BNOVER",  "Level2BN",  "Level2BNOVER",  "Level3BN",     "Level3BNOVER",     "Level4BN",
    "LevelBN4OVER", "Level5BN",  "Level5BNOVER", "Level6BN",  "Level6BNOVER", "Level7BN",   "Level7BNOVER",
    "Level8BN",  "Level8BNOVER",  "Level9BN",  "Level9BNOVER",  "level10BN",    "level10BNOver",    "LevelINTROBN",
    "LevelINTROBNOVER", "btnRG", "btnRGover", "btnLSback", "btnLSbackOver",
};

constexpr PictureSheet PictureSheets[] = {
    {"LevelSelectButtons.png", LevelSelectButtonPictures,
     static_cast<int>(sizeof(LevelSelectButtonPictures) / sizeof(LevelSelectButtonPictures[0]))},
};

// The picture sheet that keeps the picture of this name; null for a picture
// that is a file of its own.
constexpr const PictureSheet* SheetKeeping(std::string_view name) {
  for (const PictureSheet& sheet : PictureSheets) {
    for (int i = 0; i < sheet.pictureCount; ++i) {
      if (name == sheet.pictures[i]) return &sheet;
    }
  }
  return nullptr;
}

}  // namespace GameAssets
