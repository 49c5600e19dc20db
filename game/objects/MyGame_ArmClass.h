#pragma once

#include "Vantrel_Sprite.h"

// The pusher's shell launcher, the sprite "arm": it follows the pusher, aims
// at the mouse and fires vovo shells.
class ArmClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(ArmClass)

 public:
  ArmClass() = default;
};
