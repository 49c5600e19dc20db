#pragma once

#include "MyGame_PlayLevel.h"

// The chamber "Level_9": hinged platforms, one electric hazard with its hum
// and "box1", all held while the pause menu is open.
class Level9Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level9Class)

 public:
  Level9Class() : PlayLevel(LevelSM::Kind::Level9, &PlayLevels::level9Row) {}
};
