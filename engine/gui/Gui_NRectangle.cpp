/*
 * Computes the overlap of two rectangles and streams a rectangle as four values in a fixed order.
 */
#include "Gui_NRectangle.h"

#include "Core_File.h"

namespace GUI {

bool Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b) {
  // out must be neither a nor b: its left is written before GetRight adds left and width.
  out.left = a.left > b.left ? a.left : b.left;
  out.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
  const float right = a.GetRight() < b.GetRight() ? a.GetRight() : b.GetRight();
  const float top = a.GetTop() < b.GetTop() ? a.GetTop() : b.GetTop();
  // Spans 0 to 10 and 15 to 20 give 10 - 15 = -5, which IsValid rejects.
  out.width = right - out.left;
  out.height = top - out.bottom;
  return out.IsValid();
}

Core::File& operator<<(Core::File& file, const NRectangle& rectangle) {
  file.WriteValue(rectangle.left);
  file.WriteValue(rectangle.bottom);
  file.WriteValue(rectangle.width);
  file.WriteValue(rectangle.height);
  return file;
}

Core::File& operator>>(Core::File& file, NRectangle& rectangle) {
  file.ReadValue(rectangle.left);
  file.ReadValue(rectangle.bottom);
  file.ReadValue(rectangle.width);
  file.ReadValue(rectangle.height);
  return file;
}

}  // namespace GUI
