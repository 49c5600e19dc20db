#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OS_Image.h"

namespace AssetGen {

constexpr float Pi = 3.14159265f;

struct Colour {
  float r, g, b, a;
};

// A channel of 0 to 1 as a byte, rounded; beyond the range it saturates.
inline std::uint8_t Byte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

constexpr Colour Rgb(int r, int g, int b, float a = 1.0f) {
  return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}
Colour Mix(const Colour& a, const Colour& b, float t);
Colour Scaled(const Colour& c, float light);

// A picture painted with soft-edged shapes, x to the right and y downward
// from the top-left corner, in pixels; a pixel's centre is at (i + 0.5,
// j + 0.5). Shapes are signed-distance functions (negative inside) blended
// over what is there with about one pixel of edge.
class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width; }
  int Height() const { return height; }

  using Distance = std::function<float(float x, float y)>;
  // Blends `colour` wherever `distance` is inside, within the box
  // [x0, x1) x [y0, y1) (whole pixels, clipped to the canvas).
  void FillShape(const Distance& distance, const Colour& colour, int x0, int y0, int x1, int y1);
  // The same with a colour that varies over the shape.
  using Shader = std::function<Colour(float x, float y)>;
  void ShadeShape(const Distance& distance, const Shader& shader, int x0, int y0, int x1, int y1);

  void Rect(float x0, float y0, float x1, float y1, const Colour& colour);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& colour);
  void Circle(float cx, float cy, float radius, const Colour& colour);
  void Ring(float cx, float cy, float radius, float thickness, const Colour& colour);
  // A stroke of round ends from a to b.
  void Line(float ax, float ay, float bx, float by, float thickness, const Colour& colour);
  // A convex or concave polygon, points in order.
  void Polygon(const std::vector<float>& xy, const Colour& colour);
  // A rectangle whose colour runs from `top` at y0 to `bottom` at y1.
  void VerticalGradient(float x0, float y0, float x1, float y1, const Colour& top, const Colour& bottom);

  // Writes `text` in DejaVu Sans Bold, `pixels` high em, centred on (cx, cy)
  // (the middle of the capitals). Returns the ink width.
  float Text(const std::string& text, float cx, float cy, float pixels, const Colour& colour);
  // The largest em up to `pixels` at which `text` fits `maxWidth`.
  static float FitText(const std::string& text, float pixels, float maxWidth);

  // Copies `source` with its top-left corner at (x, y), blended over.
  void Draw(const Canvas& source, int x, int y);
  // Every pixel's alpha times `factor`.
  void Fade(float factor);

  OS::Bitmap ToBitmap() const;
  Colour At(int x, int y) const;
  void Set(int x, int y, const Colour& colour);

 private:
  void Blend(int x, int y, const Colour& colour, float coverage);

  int width;
  int height;
  std::vector<float> pixels;  // straight RGBA
};

// The folder of the DejaVu TrueType files, set once before any Text call.
void SetTypeFolder(const std::string& folder);

}  // namespace AssetGen
