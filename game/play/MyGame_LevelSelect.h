#pragma once

#include "Vantrel_Level.h"

// The level-select screen, level "LevelSelect".
class LevelSelect : public Vantrel::Level {
  CORE_DECLARE_CLASS(LevelSelect)

 public:
  LevelSelect() = default;
};
