/*
 * Paints two RGBA pictures from each pixel's distance to a centre and saves them as PNG files,
 * without the mip strip that WriteTexture adds. Each painter starts from a transparent bitmap and
 * sets its pixels through Put, which takes channels as fractions. The spark is painted only after
 * the ball sheet has been written.
 */
#include "AssetGen_DemoGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "MyGame_DemoAssets.h"
#include "OS_Image.h"

namespace AssetGen {
namespace {

using MyGame::DemoAssets;

// Clamping comes first so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Does no bounds check: x and y must lie inside the image, with y counted down from the top row.
void Put(OS::Bitmap& image, int x, int y, float r, float g, float b, float a) {
  const std::size_t at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x);
  image.pixels[at] = Byte(r);
  image.pixels[at + 1] = Byte(g);
  image.pixels[at + 2] = Byte(b);
  image.pixels[at + 3] = Byte(a);
}

OS::Bitmap Blank(int width, int height) {
  OS::Bitmap image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return image;
}

// An orange ball that flattens as it lands: frame k is squashed by
// Squash[k], its bottom resting on the same line in every frame.
OS::Bitmap PaintBallSheet() {
  constexpr float Squash[DemoAssets::BallFrameCount] = {0.0f, 0.12f, 0.25f, 0.12f};
  constexpr float Radius = 24.0f;
  constexpr int Size = DemoAssets::BallFrameSize;
  OS::Bitmap image = Blank(Size * DemoAssets::BallFrameCount, Size);
  for (int frame = 0; frame < DemoAssets::BallFrameCount; ++frame) {
    // The ball widens by the share it loses in height: a squash of 0.25 gives radii of 30 and 18.
    const float rx = Radius * (1.0f + Squash[frame]);
    const float ry = Radius * (1.0f - Squash[frame]);
    const float cx = Size * 0.5f;
    // Subtracting ry keeps the lowest point 6 pixels above the frame's bottom edge, whatever the
    // squash.
    const float cy = Size - 6.0f - ry;  // rows counted from the top
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        // Offsets are taken at the pixel's centre and divided by the radii, so the ellipse's edge
        // lies at distance 1.
        const float dx = (x + 0.5f - cx) / rx;
        const float dy = (y + 0.5f - cy) / ry;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // About one pixel of soft edge.
        const float coverage = std::clamp((1.0f - distance) * Radius, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        // Lit from the upper left.
        const float hx = dx + 0.35f;
        const float hy = dy + 0.4f;
        const float light = std::clamp(1.0f - 0.55f * std::sqrt(hx * hx + hy * hy), 0.35f, 1.0f);
        const float rim = distance > 0.9f ? 0.6f : 1.0f;
        Put(image, frame * Size + x, y, 1.0f * light * rim, 0.55f * light * rim, 0.15f * light * rim, coverage);
      }
    }
  }
  return image;
}

OS::Bitmap PaintSpark() {
  constexpr int Size = DemoAssets::SparkSize;
  OS::Bitmap image = Blank(Size, Size);
  const float half = Size * 0.5f;
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const float dx = (x + 0.5f - half) / half;
      const float dy = (y + 0.5f - half) / half;
      const float fade = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      // Squaring makes the glow drop faster: halfway to the edge the fade is 0.5 and the alpha
      // 0.25.
      Put(image, x, y, 1.0f, 1.0f, 1.0f, fade * fade);
    }
  }
  return image;
}

bool Write(const Context& context, const char* enginePath, const OS::Bitmap& image) {
  const std::string path = context.EnginePath(enginePath);
  if (MakeParentFolders(path) && OS::WritePng(path, image)) return true;
  std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool GenerateDemoPictures(const Context& context) {
  return Write(context, DemoAssets::BallSheet, PaintBallSheet()) && Write(context, DemoAssets::Spark, PaintSpark());
}

}  // namespace AssetGen
