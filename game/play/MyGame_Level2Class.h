#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_2". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level2Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level2Class)

 public:
  Level2Class() : PlayLevel(LevelSM::Kind::Level2, nullptr) {}
};
