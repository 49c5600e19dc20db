#pragma once

// The lines a collision layer says once when a crowd of its objects meets
// the bounds of a step (Core_Bounds.h).

#include <string>

#include "Core_Bounds.h"

namespace CollisionTest {

inline std::string CrowdPairsLine(int layer) {
  return "Collision layer " + std::to_string(layer) +
         ": a crowd of its objects meets in more pairs than a step tests (" + std::to_string(Core::MaxCrowdedPairs) +
         " pairs of objects each overlapping " + std::to_string(Core::CrowdedPairs) +
         " others or more, all layers together); the pairs of two such objects past those go untested that step";
}

inline std::string CrowdStaticsLine(int layer) {
  return "Collision layer " + std::to_string(layer) +
         ": a crowd of its objects meets more static shapes than a step sweeps against (" +
         std::to_string(Core::MaxStaticSweeps) + " sweeps of objects each near " + std::to_string(Core::CrowdedStatics) +
         " static shapes or more, all layers together); the shapes past those go unswept by the objects near the "
         "most that step";
}

}  // namespace CollisionTest
