/*
 * Adds texture coordinates to the rectangle's storage and clipping. ClipTRectangle takes the
 * overlap from Intersect, turns the strip cut from each side into a fraction of the source size,
 * and moves the corner coordinates inwards by that fraction.
 */
#include "Gui_TRectangle.h"

#include "Core_File.h"

namespace GUI {

void TRectangle::SetTexCoord(int corner, const Math::Point2D& uv) {
  if (corner < 0 || corner >= CornerCount) return;
  texCoords[static_cast<std::size_t>(corner)] = uv;
}

Math::Point2D TRectangle::GetTexCoord(int corner) const {
  if (corner < 0 || corner >= CornerCount) return Math::Point2D();
  return texCoords[static_cast<std::size_t>(corner)];
}

void TRectangle::Save(Core::File& file) const {
  // The cast selects the NRectangle operator; without it the TRectangle one would call Save again
  // without end.
  file << static_cast<const NRectangle&>(*this);
  for (const Math::Point2D& uv : texCoords) {
    file.WriteValue(uv.x);
    file.WriteValue(uv.y);
  }
}

void TRectangle::Load(Core::File& file) {
  file >> static_cast<NRectangle&>(*this);
  for (Math::Point2D& uv : texCoords) {
    file.ReadValue(uv.x);
    file.ReadValue(uv.y);
  }
}

bool ClipTRectangle(TRectangle& out, const TRectangle& src, const NRectangle& clip) {
  NRectangle r;
  if (!Intersect(r, src, clip)) return false;
  // Points into src, so out must be a different object: it is overwritten before these values are
  // read.
  const Math::Point2D* uv = src.texCoords.data();
  const float du = uv[1].x - uv[0].x;
  const float dv = uv[3].y - uv[0].y;
  // The width and height are at least 1 here: the overlap proved valid.
  const float l = (r.left - src.left) / src.width;
  const float b = (r.bottom - src.bottom) / src.height;
  // Measured inwards from the right edge, hence subtracted below; an uncut side gives 0 and keeps
  // its coordinates.
  const float rr = (src.GetRight() - r.GetRight()) / src.width;
  const float t = (src.GetTop() - r.GetTop()) / src.height;
  out = TRectangle(r);
  out.texCoords[0] = Math::Point2D(uv[0].x + du * l, uv[0].y + dv * b);
  out.texCoords[1] = Math::Point2D(uv[1].x - du * rr, uv[1].y + dv * b);
  out.texCoords[2] = Math::Point2D(uv[2].x - du * rr, uv[2].y - dv * t);
  out.texCoords[3] = Math::Point2D(uv[3].x + du * l, uv[3].y - dv * t);
  return true;
}

Core::File& operator<<(Core::File& file, const TRectangle& rectangle) {
  rectangle.Save(file);
  return file;
}

Core::File& operator>>(Core::File& file, TRectangle& rectangle) {
  rectangle.Load(file);
  return file;
}

}  // namespace GUI
