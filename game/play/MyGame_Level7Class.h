#pragma once

#include "MyGame_PlayLevel.h"

// The chamber "Level_7" of the two balance platforms, which behave on their
// own; the level holds "box1" while paused.
class Level7Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level7Class)

 public:
  Level7Class() : PlayLevel(LevelSM::Kind::Level7, &PlayLevels::level7Row) {}
};
