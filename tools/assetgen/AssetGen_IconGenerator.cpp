/*
 * Paints the icon from shapes computed in code, packs it at 64 and 32 pixels into a single icon
 * file and writes that to the path the context gives. Control runs from GenerateGameIcon through
 * IconFile to PaintIcon, which asks Sample for the colour at sixteen points of a pixel and
 * averages the answers. An empty byte vector reports a failed encoding back up the chain, and it
 * ends in the same message as a folder or file that cannot be written.
 */
#include "AssetGen_IconGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "MyGame_Resources.h"
#include "OS_Image.h"
#include "OS_Path.h"

namespace AssetGen {
namespace {

struct IconColour {
  float r, g, b;
};

constexpr IconColour Panel{0.09f, 0.11f, 0.16f};
constexpr IconColour Letter{0.98f, 0.80f, 0.25f};
constexpr IconColour Shell{0.95f, 0.45f, 0.12f};

// Distance from p to the segment a-b, in units of the icon's side.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax;
  const float dy = by - ay;
  // The projection is held to the segment's ends, which gives the strokes round caps. The ends a
  // and b must differ, or this divides zero by zero.
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  const float ex = px - (ax + t * dx);
  const float ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// What covers the point (x, y) of the unit square, rows from the top: a
// rounded dark panel, a bold "Z" and a sticky shell on its upper right.
bool Sample(float x, float y, IconColour& colour) {
  constexpr float Corner = 0.18f;
  // (cx, cy) is the nearest point of the square inset by Corner, so only points near the edge have
  // a distance at all. The corner (0, 0) maps to (0.18, 0.18), its squared distance 0.0648 exceeds
  // 0.0324, and it falls outside.
  const float cx = std::clamp(x, Corner, 1.0f - Corner);
  const float cy = std::clamp(y, Corner, 1.0f - Corner);
  if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > Corner * Corner) return false;
  colour = Panel;
  const float sx = x - 0.76f;
  const float sy = y - 0.24f;
  // Tested before the letter, so the shell lies on top where the two overlap.
  if (sx * sx + sy * sy < 0.13f * 0.13f) {
    colour = Shell;
    return true;
  }
  constexpr float Stroke = 0.075f;
  const bool onLetter = SegmentDistance(x, y, 0.22f, 0.26f, 0.56f, 0.26f) < Stroke ||
                        SegmentDistance(x, y, 0.60f, 0.30f, 0.24f, 0.74f) < Stroke ||
                        SegmentDistance(x, y, 0.22f, 0.78f, 0.80f, 0.78f) < Stroke;
  if (onLetter) colour = Letter;
  return true;
}

// 4 x 4 samples a pixel, so the edges are smooth at both sizes.
OS::Bitmap PaintIcon(int size) {
  constexpr int Samples = 4;
  OS::Bitmap image;
  image.width = size;
  image.height = size;
  // All bytes start at zero, so a pixel that no sample covers stays fully transparent.
  image.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0.0f, g = 0.0f, b = 0.0f, covered = 0.0f;
      for (int j = 0; j < Samples; ++j) {
        for (int i = 0; i < Samples; ++i) {
          IconColour c{};
          if (!Sample((x + (i + 0.5f) / Samples) / size, (y + (j + 0.5f) / Samples) / size, c)) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          covered += 1.0f;
        }
      }
      if (covered == 0.0f) continue;
      std::uint8_t* pixel = &image.pixels[4 * (static_cast<std::size_t>(y) * size + x)];
      // Colour is averaged over the covered samples only, while alpha takes the share of all
      // sixteen. With 4 covered, the edge keeps its full colour at alpha 64 instead of darkening
      // toward black.
      pixel[0] = static_cast<std::uint8_t>(std::lround(r / covered * 255.0f));
      pixel[1] = static_cast<std::uint8_t>(std::lround(g / covered * 255.0f));
      pixel[2] = static_cast<std::uint8_t>(std::lround(b / covered * 255.0f));
      pixel[3] = static_cast<std::uint8_t>(std::lround(covered / (Samples * Samples) * 255.0f));
    }
  }
  return image;
}

// Low byte first, the order the icon format uses: 32 goes out as 32, 0.
void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An icon file: the directory (reserved 0, type 1, count), one 16-byte entry
// per picture, then the pictures as PNG files.
std::vector<std::uint8_t> IconFile(const std::vector<int>& sizes) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int size : sizes) {
    pictures.push_back(OS::EncodePng(PaintIcon(size)));
    // One failed picture gives up the whole file.
    if (pictures.back().empty()) return {};
  }
  std::vector<std::uint8_t> file;
  PutU16(file, 0);
  PutU16(file, 1);
  PutU16(file, static_cast<unsigned>(sizes.size()));
  // Offsets count from the file's start, past the 6-byte header and the entries: with two pictures
  // the first lies at 38. The pictures must follow in the order of their entries.
  std::size_t offset = 6 + 16 * sizes.size();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));  // 256 is written as 0
    file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));
    file.push_back(0);  // no palette
    file.push_back(0);
    PutU16(file, 1);   // planes
    PutU16(file, 32);  // bits per pixel
    PutU32(file, pictures[i].size());
    PutU32(file, offset);
    offset += pictures[i].size();
  }
  for (const auto& picture : pictures) file.insert(file.end(), picture.begin(), picture.end());
  return file;
}

}  // namespace

bool GenerateGameIcon(const Context& context) {
  const std::string path = context.EnginePath(GameAssets::Resources::GameIcon);
  const std::vector<std::uint8_t> file = IconFile({64, 32});
  if (!file.empty() && MakeParentFolders(path)) {
    std::ofstream out(OS::NativePath(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A stream that failed to open is not good here either, so opening needs no test of its own.
    if (out.good()) return true;
  }
  std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace AssetGen
