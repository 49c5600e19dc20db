#pragma once

#include "MyGame_PlayLevel.h"

// The third tutorial chamber, "Level_3": climbing walls by blasts past an
// electric hazard whose hum runs from start to end.
class Level3Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level3Class)

 public:
  Level3Class() : PlayLevel(LevelSM::Kind::Level3, &PlayLevels::level3Row) {}
};
