#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_3". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level3Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level3Class)

 public:
  Level3Class() : PlayLevel(LevelSM::Kind::Level3, nullptr) {}
};
