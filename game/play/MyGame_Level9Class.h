#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_9". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level9Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level9Class)

 public:
  Level9Class() : PlayLevel(LevelSM::Kind::Level9, nullptr) {}
};
