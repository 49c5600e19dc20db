#pragma once

#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

// A point light limited to a cone around `direction`.
class SpotLight : public Light {
 public:
  Math::Vector3 position;
  Math::Vector3 direction = Math::Vector3(0.0f, 0.0f, -1.0f);
  float exponent = 0.0f;  // focus of the light within the cone
  float cutoff = 180.0f;  // half-angle of the cone in degrees; 180 shines everywhere
  float constantAttenuation = 1.0f;
  float linearAttenuation = 0.0f;
  float quadraticAttenuation = 0.0f;
};

}  // namespace Renderer
