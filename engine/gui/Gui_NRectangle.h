#pragma once

#include "Math_Point2D.h"

namespace Core {
class File;
}

namespace GUI {

// An axis-aligned rectangle in window pixels, y up: its bottom-left corner and
// its size. A plain value; the GUI measures, clips and hit-tests with it.
class NRectangle {
 public:
  NRectangle() = default;
  NRectangle(float left, float bottom, float width, float height)
      : left(left), bottom(bottom), width(width), height(height) {}

  void SetPosition(const Math::Point2D& p) {
    left = p.x;
    bottom = p.y;
  }
  Math::Point2D GetPosition() const { return Math::Point2D(left, bottom); }
  void SetLeft(float value) { left = value; }
  void SetBottom(float value) { bottom = value; }
  void SetWidth(float value) { width = value; }
  void SetHeight(float value) { height = value; }
  float GetLeft() const { return left; }
  float GetBottom() const { return bottom; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  float GetRight() const { return left + width; }
  float GetTop() const { return bottom + height; }

  // Every edge counts as inside; a NaN anywhere makes it false.
  bool IsInside(float x, float y) const {
    return left <= x && x <= GetRight() && bottom <= y && y <= GetTop();
  }
  // At least one pixel each way (false for NaN).
  bool IsValid() const { return width >= 1.0f && height >= 1.0f; }

  // A NaN member always differs, so a NaN rectangle never equals itself.
  bool operator!=(const NRectangle& other) const {
    return left != other.left || bottom != other.bottom || width != other.width || height != other.height;
  }
  bool operator==(const NRectangle& other) const { return !(*this != other); }

  float left = 0.0f;
  float bottom = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Writes the overlap of a and b into out, also when they are disjoint (the
// size is then 0 or negative); true when the overlap is at least 1 x 1.
bool Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b);

// left, bottom, width, height as four little-endian f32 (16 bytes).
Core::File& operator<<(Core::File& file, const NRectangle& rectangle);
Core::File& operator>>(Core::File& file, NRectangle& rectangle);

}  // namespace GUI
