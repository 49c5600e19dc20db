#pragma once

#include "Vantrel_Level.h"

// The credits reached from the menu, level "MainCredits".
class MainCredits : public Vantrel::Level {
  CORE_DECLARE_CLASS(MainCredits)

 public:
  MainCredits() = default;
};
