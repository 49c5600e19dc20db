#pragma once

#include "MyGame_PlayLevel.h"

// The chamber "Level_8" with its pillars, which behave on their own; the
// level holds "box1" while paused.
class Level8Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level8Class)

 public:
  Level8Class() : PlayLevel(LevelSM::Kind::Level8, &PlayLevels::level8Row) {}
};
