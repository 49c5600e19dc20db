#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Bounds.h"

namespace Collision2D {

// What one collision step spends on crowds, all its layers together: the
// pairs of dynamic objects it hands to the narrow phase and the sweeps of
// moved objects against the static shapes of their cells. Each layer first
// notes what its objects ask for; Settle then serves the least crowded
// whole, and the most crowded share what is left, in the order the layers
// ask, so that a crowd's cost is taken from its own objects and never from
// objects that meet few others.
//
// A pair's crowding is the larger of its two objects' pair counts, at most
// Core::PairsPerObject; an object's demand on statics is the number of
// entries the statics lists of its cells hold. Pairs (objects) of a
// crowding (demand) below the cut are served whole, those above it not at
// all, and those at the cut in turn while the total lasts.
class CrowdShares {
 public:
  // Forgets the step before: nothing noted, everything served.
  void Begin();
  void NotePair(std::int32_t crowding) {
    ++pairsByCrowding[static_cast<std::size_t>(crowding)];
    ++pairs;
  }
  void NoteStaticDemand(std::int32_t demand);
  // Finds the cuts from what was noted.
  void Settle();

  // Whether a pair of that crowding is handed on; those at the cut take
  // from what is left.
  bool TakePair(std::int32_t crowding) {
    if (crowding < pairCut.at) return true;
    if (crowding > pairCut.at || pairCut.left == 0) return false;
    --pairCut.left;
    return true;
  }
  // How many of its `demand` statics entries an object sweeps against.
  std::int32_t TakeStatics(std::int32_t demand);

 private:
  // Cut at the crowding (demand) and what the ones at the cut share.
  struct Cut {
    std::int64_t at = 0;
    std::int64_t left = 0;
  };
  static constexpr std::int64_t NoCut = INT64_MAX;

  std::array<std::int64_t, Core::PairsPerObject + 1> pairsByCrowding{};
  std::int64_t pairs = 0;
  std::vector<std::int32_t> demands;
  std::int64_t demanded = 0;
  Cut pairCut{NoCut, 0};
  Cut staticCut{NoCut, 0};
};

}  // namespace Collision2D
