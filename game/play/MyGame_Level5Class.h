#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_5". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level5Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level5Class)

 public:
  Level5Class() : PlayLevel(LevelSM::Kind::Level5, nullptr) {}
};
