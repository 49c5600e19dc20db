#pragma once

#include "Vantrel_Level.h"

// The first test chamber, level "Level_1".
class Level1Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level1Class)

 public:
  Level1Class() = default;
};
