#pragma once

#include "Vantrel_Level.h"

// The test chamber of level "Level_4".
class Level4Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level4Class)

 public:
  Level4Class() = default;
};
