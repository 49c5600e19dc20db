#pragma once

#include <cstdint>

#include "Vantrel_Level.h"

// The opening cutscene, level "Opening": a sequence of numbered steps. The
// game application advances it from outside (Space) through the two
// class-wide values, which it reaches by address.
class OpeningClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(OpeningClass)

 public:
  OpeningClass() = default;

  // The current step, -1 before the sequence starts.
  inline static std::int32_t sequenceStep = -1;
  // Set whenever the step number changes; the new step's entry actions run
  // while it is set and clear it.
  inline static std::uint8_t stepChanged = 0;
};
