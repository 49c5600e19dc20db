/*
 * Paints two sprite sheets in memory and writes each out as a texture. The ball is computed pixel
 * by pixel from an ellipse and a simple light, and the grid is looked up from a colour table. Both
 * painters start from a cleared bitmap and fill it through one pixel setter, and the write result
 * is passed back to the caller.
 */
#include "AssetGen_AnimationGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "AssetGen_Canvas.h"
#include "MyGame_AnimationSheets.h"
#include "OS_Image.h"

namespace AssetGen {
namespace {

using GameAssets::DemoBallSheet;
using GameAssets::FrameGridSheet;

OS::Bitmap Blank(int width, int height) {
  OS::Bitmap image;
  image.width = width;
  image.height = height;
  // Zero bytes are transparent black, which is what the pixels skipped by the ball painter stay.
  // The cast comes first so that the product is not computed in int.
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return image;
}

// There is no bounds check, so x and y must lie inside the image.
void Put(OS::Bitmap& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::size_t at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x);
  image.pixels[at] = r;
  image.pixels[at + 1] = g;
  image.pixels[at + 2] = b;
  image.pixels[at + 3] = a;
}

// Frame k is squashed by Squash[k], lit from the upper left, with about one
// pixel of soft edge.
OS::Bitmap PaintBallSheet() {
  constexpr float Squash[DemoBallSheet::FrameCount] = {0.0f, 0.12f, 0.25f, 0.12f};
  constexpr float Radius = 24.0f;
  constexpr int Size = DemoBallSheet::FrameSize;
  OS::Bitmap image = Blank(Size * DemoBallSheet::FrameCount, Size);
  for (int frame = 0; frame < DemoBallSheet::FrameCount; ++frame) {
    const float rx = Radius * (1.0f + Squash[frame]);
    const float ry = Radius * (1.0f - Squash[frame]);
    const float cx = Size * 0.5f;
    // The lowest point, cy + ry, is Size - 6 in every frame, so the ball flattens against a fixed
    // floor.
    const float cy = Size - 6.0f - ry;  // rows counted from the top
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        const float dx = (x + 0.5f - cx) / rx;
        const float dy = (y + 0.5f - cy) / ry;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Distance is 1 on the outline, and multiplying by Radius turns it roughly back into
        // pixels: 0.98 gives 0.02 * 24 = 0.48.
        const float coverage = std::clamp((1.0f - distance) * Radius, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        const float hx = dx + 0.35f;
        const float hy = dy + 0.4f;
        const float light = std::clamp(1.0f - 0.55f * std::sqrt(hx * hx + hy * hy), 0.35f, 1.0f);
        const float rim = distance > 0.9f ? 0.6f : 1.0f;
        Put(image, frame * Size + x, y, Byte(light * rim), Byte(0.55f * light * rim), Byte(0.15f * light * rim),
            Byte(coverage));
      }
    }
  }
  return image;
}

OS::Bitmap PaintFrameGrid() {
  constexpr int Cell = FrameGridSheet::CellSize;
  OS::Bitmap image = Blank(Cell * FrameGridSheet::Columns, Cell * FrameGridSheet::Rows);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The colour table is read row by row, left to right.
      const FrameGridSheet::Rgb& c = FrameGridSheet::CellColors[(y / Cell) * FrameGridSheet::Columns + x / Cell];
      Put(image, x, y, c.r, c.g, c.b, 255);
    }
  }
  return image;
}

bool Write(const Context& context, const char* fileName, const OS::Bitmap& image) {
  const std::string path = context.EnginePath(GameAssets::AnimationFolder) + fileName;
  return WriteTexture(path, image);
}

}  // namespace

bool GenerateAnimationSheets(const Context& context) {
  // A failed first write skips the second sheet.
  return Write(context, DemoBallSheet::FileName, PaintBallSheet()) &&
         Write(context, FrameGridSheet::FileName, PaintFrameGrid());
}

}  // namespace AssetGen
