#pragma once

#include "MyGame_PlayLevel.h"

// The test chamber of level "Level_8". Its script's row is not written
// yet: a plain level with its "levelSM".
class Level8Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level8Class)

 public:
  Level8Class() : PlayLevel(LevelSM::Kind::Level8, nullptr) {}
};
