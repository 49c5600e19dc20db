#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_5".
class Level5Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level5Class)

 public:
  Level5Class() = default;
};
