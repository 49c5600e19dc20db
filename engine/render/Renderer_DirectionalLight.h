#pragma once

#include "Math_Vector3.h"
#include "Renderer_Light.h"

namespace Renderer {

// Light from infinitely far away, travelling along `direction`.
class DirectionalLight : public Light {
 public:
  Math::Vector3 direction = Math::Vector3(0.0f, 0.0f, -1.0f);
};

}  // namespace Renderer
