/*
 * Keeps a particle effect's two blend factors tied to the blending state inside its own first
 * pass, where UpdateStates writes them through a shared pointer.
 */
#include "Renderer_ParticleEffect.h"

namespace Renderer {

ParticleEffect* ParticleEffect::Clone() const {
  ParticleEffect* copy = ENGINE_NEW ParticleEffect();
  CopyInto(*copy);
  copy->sourceBlend = sourceBlend;
  copy->destinationBlend = destinationBlend;
  // Runs after CopyInto because it searches the copy's techniques; copying the pointer instead
  // would leave both effects writing into one blending state.
  copy->AdoptPassBlendState();
  return copy;
}

void ParticleEffect::UpdateStates() {
  if (!blendState) return;
  blendState->sourceFactor = sourceBlend;
  blendState->destinationFactor = destinationBlend;
}

void ParticleEffect::AdoptPassBlendState() {
  blendState = nullptr;
  if (GetTechniqueCount() == 0) return;
  const Core::SmartPtr<Technique> technique = GetTechnique(0);
  if (technique->GetPassCount() == 0) return;
  const Core::SmartPtr<Pass> pass = technique->GetPass(0);
  for (std::int32_t i = 0; i < pass->GetStateCount(); ++i) {
    if (auto* blend = dynamic_cast<AlphaBlendingState*>(pass->GetState(i).Get())) {
      blendState = blend;
      return;
    }
  }
}

}  // namespace Renderer
