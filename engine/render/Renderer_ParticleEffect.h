#pragma once

#include <cstdint>

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_Effect.h"

namespace Renderer {

// An effect whose blend factors follow the particle system being drawn.
class ParticleEffect : public Effect {
 public:
  ParticleEffect() = default;

  // The copy blends through the blending state of its own first pass.
  ParticleEffect* Clone() const override;
  // Writes sourceBlend and destinationBlend into blendState, which the pass
  // holds, so the next application of the pass blends with them. Does nothing
  // without a blend state.
  void UpdateStates() override;
  // blendState becomes the blending state of the first pass of the first
  // technique, or empty when there is none.
  void AdoptPassBlendState();

  // The blending state of the effect's own pass.
  Core::SmartPtr<AlphaBlendingState> blendState;
  std::int32_t sourceBlend = BlendSourceAlpha;
  std::int32_t destinationBlend = BlendOneMinusSourceAlpha;
};

}  // namespace Renderer
