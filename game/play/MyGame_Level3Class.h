#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_3".
class Level3Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level3Class)

 public:
  Level3Class() = default;
};
