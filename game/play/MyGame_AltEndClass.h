#pragma once

#include "Vantrel_Level.h"

// The alternative ending for a player with every photo, level "AltEnd".
class AltEndClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(AltEndClass)

 public:
  AltEndClass() = default;
};
