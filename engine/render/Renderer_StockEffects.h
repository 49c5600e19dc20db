#pragma once

#include "Core_Object.h"
#include "Renderer_Effect.h"
#include "Renderer_ParticleEffect.h"

// The ready-made effects of the scene-graph nodes and the render queue. Each
// call builds a new, independent effect of one technique with one pass and
// its restore list; no texture slot is set.
namespace Renderer {

// Bounding volumes and the camera gizmo.
Core::SmartPtr<Effect> CreateBoundsEffect();
// Text in the world.
Core::SmartPtr<Effect> CreateTextEffect();
// Text in screen space; it leaves culling alone.
Core::SmartPtr<Effect> CreateScreenTextEffect();
// Viewport background quads.
Core::SmartPtr<Effect> CreateBackgroundEffect();
// Sprite quads.
Core::SmartPtr<Effect> CreateSpriteEffect();
// Particles; their blend factors follow the drawn system.
Core::SmartPtr<ParticleEffect> CreateParticleEffect();
// Lines and points drawn without a mesh; they leave texturing alone.
Core::SmartPtr<Effect> CreateLineEffect();
Core::SmartPtr<Effect> CreatePointEffect();

}  // namespace Renderer
