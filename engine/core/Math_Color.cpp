/*
 * Moves colours to and from a file as r, g, b, a; Save and Load must keep the same order. The
 * operators return the file for chaining.
 */
#include "Math_Color.h"

#include "Core_File.h"

namespace Math {

void Color::Save(Core::File& file) const {
  file.WriteValue(r);
  file.WriteValue(g);
  file.WriteValue(b);
  file.WriteValue(a);
}

void Color::Load(Core::File& file) {
  file.ReadValue(r);
  file.ReadValue(g);
  file.ReadValue(b);
  file.ReadValue(a);
}

Core::File& operator<<(Core::File& file, const Color& color) {
  color.Save(file);
  return file;
}

Core::File& operator>>(Core::File& file, Color& color) {
  color.Load(file);
  return file;
}

}  // namespace Math
