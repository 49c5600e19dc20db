#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_4". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level4Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level4Class)

 public:
  Level4Class() : PlayLevel(LevelSM::Kind::Level4, nullptr) {}
};
