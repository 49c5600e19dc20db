#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_8".
class Level8Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level8Class)

 public:
  Level8Class() = default;
};
