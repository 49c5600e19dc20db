#pragma once

#include "Core_Object.h"
#include "Math_Color.h"

namespace Renderer {

// A fixed-function light; the renderer tells the kinds apart by their classes.
// The colours start at the graphics library's own light defaults.
class Light : public Core::Object {
 public:
  Math::Color ambient = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  Math::Color diffuse = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  Math::Color specular = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  bool enabled = true;
};

}  // namespace Renderer
