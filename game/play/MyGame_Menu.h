#pragma once

#include "Vantrel_Level.h"

// The main menu, level "Menu".
class Menu : public Vantrel::Level {
  CORE_DECLARE_CLASS(Menu)

 public:
  Menu() = default;
};
