#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_2".
class Level2Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level2Class)

 public:
  Level2Class() = default;
};
