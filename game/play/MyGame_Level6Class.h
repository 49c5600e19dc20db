#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_6".
class Level6Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level6Class)

 public:
  Level6Class() = default;
};
