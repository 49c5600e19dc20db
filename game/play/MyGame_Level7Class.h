#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_7".
class Level7Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level7Class)

 public:
  Level7Class() = default;
};
