#pragma once

#include "MyGame_PlayLevel.h"

// The chamber "Level_6": three electric hazards and their hum, which stand
// still with the box while the pause menu is open.
class Level6Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level6Class)

 public:
  Level6Class() : PlayLevel(LevelSM::Kind::Level6, &PlayLevels::level6Row) {}
};
