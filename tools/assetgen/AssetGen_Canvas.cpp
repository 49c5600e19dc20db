/*
 * Rasterises shapes and text into a float RGBA picture and converts it to bytes at the end. Each
 * shape supplies a signed distance and a bounding box; the shared fill loop turns distance into
 * coverage and blends the colour over what is there. Text takes its coverage from FreeType glyph
 * bitmaps and ends in the same blend. Pixels belong to each canvas, but the font face is one per
 * process, so text measuring and drawing hold a common lock.
 */
#include "AssetGen_Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace AssetGen {
namespace {

// Read only once, when the face is first opened by Text or FitText; a later change has no effect.
std::string typeFolder;
// FreeType's face is shared by every painter thread.
std::mutex typeLock;

// The bold face the game's words are set in, opened on first use and kept
// for the run.
class BoldFace {
 public:
  static BoldFace& Get() {
    static BoldFace face;
    return face;
  }
  // Callers must hold typeLock until they finish with the face, because another call may change
  // its size. Returns null if the font did not open or the size was refused.
  FT_Face Sized(float pixels) {
    if (!face) return nullptr;
    const auto size = static_cast<FT_UInt>(std::max(1L, std::lround(pixels)));
    // A width of 0 tells FreeType to use the height for both. The size is remembered only after
    // success, so a refused one is tried again.
    if (size != current && FT_Set_Pixel_Sizes(face, 0, size) != 0) return nullptr;
    current = size;
    return face;
  }
  BoldFace(const BoldFace&) = delete;
  BoldFace& operator=(const BoldFace&) = delete;

 private:
  BoldFace() {
    if (FT_Init_FreeType(&library) != 0) return;
    const std::string file = typeFolder + "/DejaVuSans-Bold.ttf";
    // The constructor runs once, so a failed open lasts for the run: Text then draws nothing and
    // FitText returns the size it was given.
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) face = nullptr;
  }
  ~BoldFace() {
    // The face goes first, since closing the library also frees its faces.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_UInt current = 0;
};

// Advances are in 1/64 pixel. Each byte is taken as one character code, so UTF-8 sequences are not
// decoded, and no kerning is added.
float Advance(FT_Face face, const std::string& text) {
  float total = 0.0f;
  for (const char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) != 0) continue;
    total += static_cast<float>(face->glyph->advance.x) / 64.0f;
  }
  return total;
}

}  // namespace

void SetTypeFolder(const std::string& folder) {
  // Generators running side by side each name the folder.
  const std::lock_guard<std::mutex> hold(typeLock);
  typeFolder = folder;
}

Colour Mix(const Colour& a, const Colour& b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scaled(const Colour& c, float light) { return Colour{c.r * light, c.g * light, c.b * light, c.a}; }

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

// Source-over for straight alpha: colours are weighted by alpha, then divided by the resulting
// alpha. White at 0.5 over black at 0.5 gives alpha 0.75 and channels of 0.5 / 0.75 = 0.67.
// Coordinates are not checked here, so callers clip first.
void Canvas::Blend(int x, int y, const Colour& colour, float coverage) {
  const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  float* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  const float outA = a + p[3] * (1.0f - a);
  if (outA <= 0.0f) return;
  const float keep = p[3] * (1.0f - a);
  p[0] = (colour.r * a + p[0] * keep) / outA;
  p[1] = (colour.g * a + p[1] * keep) / outA;
  p[2] = (colour.b * a + p[2] * keep) / outA;
  p[3] = outA;
}

void Canvas::ShadeShape(const Distance& distance, const Shader& shader, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  for (int j = y0; j < y1; ++j) {
    for (int i = x0; i < x1; ++i) {
      const float x = static_cast<float>(i) + 0.5f;
      const float y = static_cast<float>(j) + 0.5f;
      // A pixel centre exactly on the outline gets half coverage; full coverage starts half a
      // pixel inside and ends half a pixel outside.
      const float coverage = std::clamp(0.5f - distance(x, y), 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(i, j, shader(x, y), coverage);
    }
  }
}

void Canvas::FillShape(const Distance& distance, const Colour& colour, int x0, int y0, int x1, int y1) {
  ShadeShape(distance, [&colour](float, float) { return colour; }, x0, y0, x1, y1);
}

namespace {
int Lo(float v) { return static_cast<int>(std::floor(v)) - 2; }
int Hi(float v) { return static_cast<int>(std::ceil(v)) + 2; }

// The box is shrunk by the radius, measured against, then grown again by subtracting it. For a box
// from 0 to 10 with radius 2, the point (10, 5) has qx = 2 and qy = -3, giving 2 + 0 - 2 = 0, on
// the edge.
float BoxDistance(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) * 0.5f;
  const float cy = (y0 + y1) * 0.5f;
  const float qx = std::fabs(x - cx) - (x1 - x0) * 0.5f + radius;
  const float qy = std::fabs(y - cy) - (y1 - y0) * 0.5f + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
}  // namespace

void Canvas::Rect(float x0, float y0, float x1, float y1, const Colour& colour) {
  RoundRect(x0, y0, x1, y1, 0.0f, colour);
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& colour) {
  // A radius above half the shorter side would make the corner arcs overlap. Corners must come in
  // order, x0 <= x1 and y0 <= y1.
  radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
  FillShape([=](float x, float y) { return BoxDistance(x, y, x0, y0, x1, y1, radius); }, colour, Lo(x0), Lo(y0),
            Hi(x1), Hi(y1));
}

void Canvas::Circle(float cx, float cy, float radius, const Colour& colour) {
  FillShape([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, colour, Lo(cx - radius),
            Lo(cy - radius), Hi(cx + radius), Hi(cy + radius));
}

// The thickness is centred on the radius, half to each side.
void Canvas::Ring(float cx, float cy, float radius, float thickness, const Colour& colour) {
  FillShape([=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness * 0.5f; },
            colour, Lo(cx - radius - thickness), Lo(cy - radius - thickness), Hi(cx + radius + thickness),
            Hi(cy + radius + thickness));
}

void Canvas::Line(float ax, float ay, float bx, float by, float thickness, const Colour& colour) {
  const float half = thickness * 0.5f;
  FillShape(
      [=](float x, float y) {
        const float dx = bx - ax;
        const float dy = by - ay;
        const float length2 = dx * dx + dy * dy;
        // t is the nearest point along the segment, held to its ends, which rounds them. A
        // zero-length line becomes a dot instead of dividing by zero.
        const float t = length2 > 0.0f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - ax - dx * t, y - ay - dy * t) - half;
      },
      colour, Lo(std::min(ax, bx) - half), Lo(std::min(ay, by) - half), Hi(std::max(ax, bx) + half),
      Hi(std::max(ay, by) + half));
}

void Canvas::Polygon(const std::vector<float>& xy, const Colour& colour) {
  const std::size_t n = xy.size() / 2;
  if (n < 3) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (std::size_t i = 0; i < n; ++i) {
    x0 = std::min(x0, xy[2 * i]);
    x1 = std::max(x1, xy[2 * i]);
    y0 = std::min(y0, xy[2 * i + 1]);
    y1 = std::max(y1, xy[2 * i + 1]);
  }
  FillShape(
      [&xy, n](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        // j trails i by one point, starting at the last, so the outline closes itself.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          const float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
          const float dx = bx - ax, dy = by - ay;
          const float length2 = dx * dx + dy * dy;
          const float t = length2 > 0.0f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
          best = std::min(best, std::hypot(x - ax - dx * t, y - ay - dy * t));
          // Even-odd test: each edge crossed to the right of the point flips the state. Comparing
          // both ends with the same strict test counts a shared corner once and skips level edges,
          // so dy is never zero in the division.
          if ((ay > y) != (by > y) && x < ax + (y - ay) * dx / dy) inside = !inside;
        }
        return inside ? -best : best;
      },
      colour, Lo(x0), Lo(y0), Hi(x1), Hi(y1));
}

void Canvas::VerticalGradient(float x0, float y0, float x1, float y1, const Colour& top, const Colour& bottom) {
  ShadeShape([=](float x, float y) { return BoxDistance(x, y, x0, y0, x1, y1, 0.0f); },
             [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / std::max(y1 - y0, 1.0f), 0.0f, 1.0f)); },
             Lo(x0), Lo(y0), Hi(x1), Hi(y1));
}

// Scales once in proportion, rounding down: text 150 wide at 20 pixels, fitted to 100, gives 13.
// The floor of 4 pixels wins over the fit, so very long text can still be too wide.
float Canvas::FitText(const std::string& text, float pixels, float maxWidth) {
  const std::lock_guard<std::mutex> hold(typeLock);
  FT_Face face = BoldFace::Get().Sized(pixels);
  if (!face) return pixels;
  const float textWidth = Advance(face, text);
  if (textWidth <= maxWidth || textWidth <= 0.0f) return pixels;
  return std::max(4.0f, std::floor(pixels * maxWidth / textWidth));
}

// The returned width is the sum of the advances, even where glyphs are clipped by the canvas, and
// 0 without a face.
float Canvas::Text(const std::string& text, float cx, float cy, float pixels, const Colour& colour) {
  const std::lock_guard<std::mutex> hold(typeLock);
  FT_Face face = BoldFace::Get().Sized(pixels);
  if (!face) return 0.0f;
  const float inkWidth = Advance(face, text);
  // Capitals of DejaVu stand 0.73 em above the baseline.
  const float baseline = std::round(cy + 0.365f * pixels);
  float penX = std::round(cx - inkWidth * 0.5f);
  for (const char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = static_cast<int>(penX) + slot->bitmap_left;
    // FreeType measures bitmap_top upward from the baseline, while rows here run downward.
    const int top = static_cast<int>(baseline) - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = left + static_cast<int>(column);
        const int y = top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        // Rows are pitch bytes apart, which may be more than the glyph's width.
        const std::uint8_t ink = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
        if (ink) Blend(x, y, colour, static_cast<float>(ink) / 255.0f);
      }
    }
    // The fraction is kept in penX, so rounding errors do not build up along the word.
    penX += static_cast<float>(slot->advance.x) / 64.0f;
  }
  return inkWidth;
}

void Canvas::Draw(const Canvas& source, int x, int y) {
  for (int j = 0; j < source.height; ++j) {
    for (int i = 0; i < source.width; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
      Blend(tx, ty, source.At(i, j), 1.0f);
    }
  }
}

// Only alpha changes; straight colours need no rescaling.
void Canvas::Fade(float factor) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] *= factor;
}

Colour Canvas::At(int x, int y) const {
  const float* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return Colour{p[0], p[1], p[2], p[3]};
}

// Replaces the pixel without blending. As with At, the coordinates must be inside the canvas.
void Canvas::Set(int x, int y, const Colour& colour) {
  float* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

OS::Bitmap Canvas::ToBitmap() const {
  OS::Bitmap image;
  image.width = width;
  image.height = height;
  image.pixels.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Channels are not limited while painting, so clamping here keeps values above 1 from wrapping
    // in the byte.
    image.pixels[i] = static_cast<std::uint8_t>(std::lround(std::clamp(pixels[i], 0.0f, 1.0f) * 255.0f));
  }
  return image;
}

}  // namespace AssetGen
