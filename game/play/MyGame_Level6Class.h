#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_6". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level6Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level6Class)

 public:
  Level6Class() : PlayLevel(LevelSM::Kind::Level6, nullptr) {}
};
