#pragma once

#include "Vantrel_Level.h"

// The last test chamber, level "Level_10".
class Level10Class : public Vantrel::Level {
  CORE_DECLARE_CLASS(Level10Class)

 public:
  Level10Class() = default;
};
