#pragma once

#include "MyGame_PlayLevel.h"

// The last test chamber, level "Level_10". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level10Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level10Class)

 public:
  Level10Class() : PlayLevel(LevelSM::Kind::Level10, nullptr) {}
};
