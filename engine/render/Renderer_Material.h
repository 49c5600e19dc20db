#pragma once

#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

// Material colours of front and back faces alike, for lit geometry.
class Material : public State {
 public:
  Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
           const Math::Color& emission, float shininess);

  Material* Clone() const override;
  void Apply(IRenderer* renderer) const override;
  void Fetch(IRenderer* renderer) override;
  // Diffuse goes to black here, not to the 0.8 grey the renderer starts with.
  void Reset() override;

  bool operator==(const Material& other) const;
  bool operator!=(const Material& other) const { return !(*this == other); }

  Math::Color ambient;
  Math::Color diffuse;
  Math::Color specular;
  Math::Color emission;
  float shininess;  // specular exponent
};

}  // namespace Renderer
