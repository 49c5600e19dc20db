#pragma once

#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

// Light shining from `position` in every direction, dimmed with distance d by
// 1 / (constant + linear d + quadratic d^2).
class PointLight : public Light {
 public:
  Math::Vector3 position;
  float constantAttenuation = 1.0f;
  float linearAttenuation = 0.0f;
  float quadraticAttenuation = 0.0f;
};

}  // namespace Renderer
