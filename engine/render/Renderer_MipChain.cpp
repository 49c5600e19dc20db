/*
 * Builds the smaller versions of an image, halving each side down to 1x1, and stores them stacked
 * in one strip image beside the original. MakeLevels resizes the source, WriteStrip copies the
 * results into the strip from top to bottom, and ReadStrip cuts them out again. The strip holds no
 * table of sizes: writer and reader both derive the layout from the full-size width and height, so
 * they must keep using the same level arithmetic.
 */
#include "Renderer_MipChain.h"

#include <algorithm>
#include <cstring>

namespace Renderer {
namespace MipChain {
namespace {

constexpr std::size_t BytesPerPixel = 4;

std::size_t RowBytes(std::int32_t width) { return static_cast<std::size_t>(width) * BytesPerPixel; }

// The top of the level after the last equals the height of them all: an 8x4 image has 3 levels, so
// LevelTop(4, 4) = 2 + 1 + 1 = 4.
std::int32_t StripHeight(std::int32_t width, std::int32_t height) {
  return LevelTop(height, LevelCount(width, height) + 1);
}

}  // namespace

// Level 0 is the full size. The shorter side stays at 1 while the longer goes on halving: 5 gives
// 5, 2, 1, 1.
std::int32_t LevelSide(std::int32_t side, int level) { return std::max(1, side >> level); }

std::int32_t LevelTop(std::int32_t height, int level) {
  std::int32_t top = 0;
  for (int above = 1; above < level; ++above) top += LevelSide(height, above);
  return top;
}

bool StripFits(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t width, std::int32_t height) {
  return LevelCount(width, height) > 0 && stripWidth == LevelSide(width, 1) && stripHeight == StripHeight(width, height);
}

int LevelCount(std::int32_t width, std::int32_t height) {
  int count = 0;
  while (LevelSide(width, count) > 1 || LevelSide(height, count) > 1) ++count;
  return count;
}

bool MakeLevel(const OS::Bitmap& source, std::int32_t width, std::int32_t height, OS::Bitmap& level) {
  if (width == source.width && height == source.height) {
    level = source;
    return true;
  }
  return OS::ResizeImage(source, width, height, level);
}

bool MakeLevels(const OS::Bitmap& source, std::vector<OS::Bitmap>& levels) {
  levels.clear();
  const int count = LevelCount(source.width, source.height);
  // A 1x1 source has nothing below it, which counts as success with an empty list.
  if (count == 0) return true;
  const OS::ResizeSource resizable(source);
  levels.resize(static_cast<std::size_t>(count));
  for (int index = 1; index <= count; ++index) {
    // Level n goes to slot n - 1. Each is resized from the full-size source, not from the level
    // above, so losses don't add up.
    if (!resizable.Resize(LevelSide(source.width, index), LevelSide(source.height, index),
                          levels[static_cast<std::size_t>(index) - 1])) {
      levels.clear();
      return false;
    }
  }
  return true;
}

std::string StripPath(const std::string& imagePath) { return imagePath + ".mips"; }

bool WriteStrip(const std::string& imagePath, const OS::Bitmap& source) {
  std::vector<OS::Bitmap> levels;
  if (!MakeLevels(source, levels)) return false;
  // No strip is written for a 1x1 image.
  if (levels.empty()) return true;
  OS::Bitmap strip;
  strip.width = LevelSide(source.width, 1);
  strip.height = StripHeight(source.width, source.height);
  // Levels narrower than the strip leave zero bytes to their right.
  strip.pixels.assign(RowBytes(strip.width) * static_cast<std::size_t>(strip.height), 0);
  std::int32_t top = 0;
  for (const OS::Bitmap& level : levels) {
    for (std::int32_t row = 0; row < level.height; ++row) {
      std::memcpy(&strip.pixels[RowBytes(strip.width) * static_cast<std::size_t>(top + row)],
                  &level.pixels[RowBytes(level.width) * static_cast<std::size_t>(row)], RowBytes(level.width));
    }
    top += level.height;
  }
  return OS::WritePng(StripPath(imagePath), strip);
}

bool ReadStrip(const std::string& imagePath, std::int32_t width, std::int32_t height,
               std::vector<OS::Bitmap>& levels) {
  levels.clear();
  const int count = LevelCount(width, height);
  if (count == 0) return false;
  OS::Bitmap strip;
  // The size must match before any copying, because the loops below index the strip by computed
  // sizes, not by its own.
  if (!OS::DecodeImage(StripPath(imagePath), strip) || !StripFits(strip.width, strip.height, width, height)) return false;
  std::int32_t top = 0;
  for (int index = 1; index <= count; ++index) {
    OS::Bitmap level;
    level.width = LevelSide(width, index);
    level.height = LevelSide(height, index);
    level.pixels.resize(RowBytes(level.width) * static_cast<std::size_t>(level.height));
    for (std::int32_t row = 0; row < level.height; ++row) {
      std::memcpy(&level.pixels[RowBytes(level.width) * static_cast<std::size_t>(row)],
                  &strip.pixels[RowBytes(strip.width) * static_cast<std::size_t>(top + row)], RowBytes(level.width));
    }
    top += level.height;
    levels.push_back(std::move(level));
  }
  return true;
}

}  // namespace MipChain
}  // namespace Renderer
