#pragma once

#include "Core_File.h"
#include "Math_Color.h"
#include "Math_Point2D.h"

// A point's and a colour's fields as the framework's records keep them: x
// then y, and r, g, b, a, each a 32-bit float.
namespace Vantrel {

inline void WritePoint(Core::File& file, const Math::Point2D& p) {
  file.WriteValue(p.x);
  file.WriteValue(p.y);
}

inline void WriteColor(Core::File& file, const Math::Color& c) {
  file.WriteValue(c.r);
  file.WriteValue(c.g);
  file.WriteValue(c.b);
  file.WriteValue(c.a);
}

}  // namespace Vantrel
