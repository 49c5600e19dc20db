#pragma once

#include "Vantrel_Sprite.h"

// The hanging platform "chainPlat" of "Level_4": it falls when its chain is
// blasted and rests where it lands. The pusher finds it by this class for
// its dust and rides on it. Its behaviour belongs to the level machinery;
// here it is a sprite the registry and the level builders can make.
class ChainPlatformClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(ChainPlatformClass)

 public:
  ChainPlatformClass() = default;
  explicit ChainPlatformClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  ChainPlatformClass(const ChainPlatformClass& source) : Vantrel::Sprite(source) {}
  ChainPlatformClass& operator=(const ChainPlatformClass&) = delete;

  ChainPlatformClass* Clone() const override { return ENGINE_NEW ChainPlatformClass(*this); }
};
