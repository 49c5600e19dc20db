#pragma once

#include "MyGame_PlayLevel.h"

// The last test chamber, "Level_10"; its completion leads to the level
// select. Its pause menu reads the mouse before the keys.
class Level10Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level10Class)

 public:
  Level10Class() : PlayLevel(LevelSM::Kind::Level10, &PlayLevels::level10Row) {}
};
