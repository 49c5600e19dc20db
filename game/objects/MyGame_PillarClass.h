#pragma once

#include <cstdint>

#include "Vantrel_Sprite.h"

// The moving pillars "pillar", "pillar2" and "pillar3". A shell that touches
// one rides it. Their movement belongs to the level machinery; here a pillar
// is a sprite the registry and the level builders can make and the shells
// can find by this class.
class PillarClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(PillarClass)

 public:
  PillarClass() = default;
  explicit PillarClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  PillarClass(const PillarClass& source) : Vantrel::Sprite(source) {}
  PillarClass& operator=(const PillarClass&) = delete;

  PillarClass* Clone() const override { return ENGINE_NEW PillarClass(*this); }
};
