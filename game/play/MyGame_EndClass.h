#pragma once

#include "Vantrel_Level.h"

// The ending, level "End".
class EndClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(EndClass)

 public:
  EndClass() = default;
};
