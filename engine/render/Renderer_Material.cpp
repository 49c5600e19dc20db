/*
 * Gives the renderer a material's colours and shininess, and takes the recorded ones back into the
 * same object.
 */
#include "Renderer_Material.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

Material::Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
                   const Math::Color& emission, float shininess)
    : ambient(ambient), diffuse(diffuse), specular(specular), emission(emission), shininess(shininess) {}

Material* Material::Clone() const { return ENGINE_NEW Material(*this); }

void Material::Apply(IRenderer* renderer) const { renderer->SetMaterialState(*this); }

void Material::Fetch(IRenderer* renderer) { renderer->GetMaterialState(*this); }

// Assigns each field by hand because the class has no default constructor; the states that have
// one reset by assigning a fresh object. A field added to the class must be added here too.
void Material::Reset() {
  ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
  diffuse = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  specular = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  emission = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  shininess = 0.0f;
}

bool Material::operator==(const Material& other) const {
  return ambient == other.ambient && diffuse == other.diffuse && specular == other.specular &&
         emission == other.emission && shininess == other.shininess;
}

}  // namespace Renderer
