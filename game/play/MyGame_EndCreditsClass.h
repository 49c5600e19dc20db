#pragma once

#include "Vantrel_Level.h"

// The credits after an ending, level "EndCredits".
class EndCreditsClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(EndCreditsClass)

 public:
  EndCreditsClass() = default;
};
