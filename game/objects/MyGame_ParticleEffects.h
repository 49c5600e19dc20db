#pragma once

#include <cstdint>

#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_ParticleSystem.h"

namespace Vantrel {
class Layer;
}

// The short-lived particle effects the game classes make at run time (a
// shell's trail and blast flash, the hinge's blur): each is one record of
// the settings that differ, over what every one of them shares — a point
// emitter at the system's origin, a 256-unit particle box without gravity,
// particles without speed, source-alpha blending, world coordinates, no
// warm-up, unturned, unscaled and visible.
namespace GameEffects {

struct Recipe {
  const char* name;
  // A file of the particle textures' folder.
  const char* texture;
  int maxParticles;
  // The emitter's range of directions, degrees.
  float minimumAngle;
  float maximumAngle;
  // Seconds the system lives.
  float lifeTime;
  float zOrder;
  bool recycle;
  // Without recycling: the system goes once its particles are spent.
  bool destroyWhenSpent;
  float emissionRate;
  // Blend factor code of the destination (the source's is source alpha).
  int destinationBlend;
  Math::Color startingColor;
  Math::Color endingColor;
  float particleLifeMin;
  float particleLifeMax;
  float rotationSpeed;
  std::int32_t particleDirection;
  Math::Vector2D startingScale;
  Math::Vector2D endingScale;
};

// Layer 1 ("layer1") of the current level, where run-time objects go; null
// without a level or that layer.
Vantrel::Layer* PlayLayer();

// The effect made at `position` and added to PlayLayer (not networked, no
// owner); null, and nothing made, without that layer or when it refuses it.
// A made effect is written to the level content's slot `slot` where one is
// given, in place of what the slot held.
Vantrel::ParticleSystem* Spawn(const Recipe& recipe, const Math::Point2D& position, int slot = -1);

}  // namespace GameEffects
