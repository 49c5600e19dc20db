#pragma once

#include "Vantrel_Level.h"

// The tutorial chamber, level "Intro".
class IntroClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(IntroClass)

 public:
  IntroClass() = default;
};
