#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_9".
class Level9Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level9Class)

 public:
  Level9Class() = default;
};
