#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_7". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level7Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level7Class)

 public:
  Level7Class() : PlayLevel(LevelSM::Kind::Level7, nullptr) {}
};
