#pragma once

#include <array>
#include <cstdint>

#include "Gui_NRectangle.h"

namespace GUI {

// A rectangle carrying a texture-coordinate pair per corner, so that clipping
// it cuts its texture mapping too. Corners run bottom-left, bottom-right,
// top-right, top-left; v grows upwards like y, as textures are uploaded
// bottom row first.
class TRectangle : public NRectangle {
 public:
  static constexpr int CornerCount = 4;
  // Bytes of the stream form: the rectangle, then u and v of every corner.
  static constexpr int RecordBytes = 48;

  TRectangle() = default;
  TRectangle(float left, float bottom, float width, float height) : NRectangle(left, bottom, width, height) {}
  explicit TRectangle(const NRectangle& rectangle) : NRectangle(rectangle) {}

  // Corner 0..3; other indices are ignored (Get answers (0, 0)).
  void SetTexCoord(int corner, const Math::Point2D& uv);
  Math::Point2D GetTexCoord(int corner) const;

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  std::array<Math::Point2D, CornerCount> texCoords{
      {Math::Point2D(0.0f, 0.0f), Math::Point2D(1.0f, 0.0f), Math::Point2D(1.0f, 1.0f), Math::Point2D(0.0f, 1.0f)}};
};

// Clips src to clip and cuts its texture coordinates in proportion; false,
// with out untouched, when the overlap is smaller than 1 x 1. One span along
// the bottom edge (du) and one along the left edge (dv) serve all corners, so
// the cut is exact for any axis-aligned mapping, mirrored ones included.
bool ClipTRectangle(TRectangle& out, const TRectangle& src, const NRectangle& clip);

Core::File& operator<<(Core::File& file, const TRectangle& rectangle);
Core::File& operator>>(Core::File& file, TRectangle& rectangle);

}  // namespace GUI
