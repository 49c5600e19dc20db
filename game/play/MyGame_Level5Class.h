#pragma once

#include "MyGame_PlayLevel.h"

// The chamber "Level_5": two pillars worked by a switch, and "box1" held
// still while the pause menu is open.
class Level5Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level5Class)

 public:
  Level5Class() : PlayLevel(LevelSM::Kind::Level5, &PlayLevels::level5Row) {}
};
