/*
 * Keeps an effect's techniques and textures, and copies them by letting CopyInto fill a new
 * object.
 */
#include "Renderer_Effect.h"

namespace Renderer {

// Makes a plain Effect, so a derived class has to override this to be cloned as its own type.
Effect* Effect::Clone() const {
  Effect* copy = ENGINE_NEW Effect();
  CopyInto(*copy);
  return copy;
}

void Effect::CopyInto(Effect& copy) const {
  copy.techniques.clear();
  copy.techniques.reserve(techniques.size());
  for (const auto& technique : techniques) copy.techniques.emplace_back(technique->Clone());
  copy.textures = textures;
  copy.transparent = transparent;
}

void Effect::UpdateStates() {}

// The index must be from 0 to GetTechniqueCount() - 1; nothing here checks it.
Core::SmartPtr<Technique> Effect::GetTechnique(std::int32_t index) const {
  return techniques[static_cast<std::size_t>(index)];
}

void Effect::AddTechnique(const Core::SmartPtr<Technique>& technique) { techniques.push_back(technique); }

void Effect::SetTexture(std::int32_t slot, const Core::SmartPtr<ITexture>& texture) {
  textures[static_cast<std::size_t>(slot)] = texture;
}

Core::SmartPtr<ITexture> Effect::GetTexture(std::int32_t slot) const {
  return textures[static_cast<std::size_t>(slot)];
}

}  // namespace Renderer
