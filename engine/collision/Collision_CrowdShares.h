#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Bounds.h"

namespace Collision2D {

// What one collision step spends on crowds, all its layers together: the
// pairs of dynamic objects it hands to the narrow phase and the sweeps of
// moved objects against the static shapes near them. Each layer first notes
// what its objects ask for; Settle then finds whether the step asks for more
// than it affords, and only then serves the least crowded whole and the most
// crowded what is left, in the order the layers ask, so that a crowd's cost
// is taken from its own objects and never from objects that meet few others.
//
// A pair's crowding is the smaller of its two objects' overlap counts,
// counted up to Core::CrowdedPairs: a pair one of whose objects overlaps few
// others is of a low crowding however crowded the other. An object's demand
// on statics is the number of static shapes near it. Pairs (objects) of a
// crowding (demand) below the cut are served whole, those above it not at
// all, and those at the cut in turn while the total lasts. An object near
// Core::CrowdedStatics statics or more is counted as near that many, the
// most, unless the step could serve every demand whole.
class CrowdShares {
 public:
  // Forgets the step before: nothing noted, everything served.
  void Begin();
  void NotePair(std::int32_t crowding) { NotePairs(crowding, 1); }
  void NotePairs(std::int32_t crowding, std::int64_t count) {
    pairsByCrowding[static_cast<std::size_t>(crowding)] += count;
    pairs += count;
  }
  // What the layers noted so far: every pair, and those of crowded objects.
  std::int64_t GetNotedPairs() const { return pairs; }
  std::int64_t GetNotedCrowdedPairs() const { return pairsByCrowding[Core::CrowdedPairs]; }
  // The entries of the statics lists the objects tested against statics
  // cover, all layers together: at most what each of them asks for.
  void NoteStaticsListed(std::int64_t entries) { listed += entries; }
  std::int64_t GetStaticsListed() const { return listed; }
  // `crowded`: the object comes near Core::CrowdedStatics statics or more,
  // and `demand` is that count, not the whole one.
  void NoteStaticDemand(std::int32_t demand, bool crowded = false);
  // Forgets the demands noted, to note them again.
  void ForgetStaticDemands();
  // Finds the cuts from what was noted: pairs once every layer has noted
  // its pairs, statics once every layer has noted its demands.
  void SettlePairs();
  // False, and nothing settled, when the demands noted fit what a step
  // sweeps but some were counted no further than Core::CrowdedStatics: those
  // must be counted whole and every demand noted again.
  bool SettleStatics();
  // Settles the statics, and where that asks for the demands counted whole,
  // forgets them, has `noteWhole` note every one again and settles then.
  template <typename NoteWhole>
  void SettleStatics(NoteWhole&& noteWhole) {
    if (SettleStatics()) return;
    ForgetStaticDemands();
    noteWhole();
    SettleStatics();
  }

  // Whether a pair of that crowding is handed on; those at the cut take
  // from what is left.
  bool TakePair(std::int32_t crowding) {
    if (crowding < pairCut.at) return true;
    if (crowding > pairCut.at || pairCut.left == 0) return false;
    --pairCut.left;
    return true;
  }
  // How many of its `demand` statics an object sweeps against.
  std::int32_t TakeStatics(std::int32_t demand);

 private:
  // Cut at the crowding (demand) and what the ones at the cut share.
  struct Cut {
    std::int64_t at = 0;
    std::int64_t left = 0;
  };
  static constexpr std::int64_t NoCut = INT64_MAX;

  std::array<std::int64_t, Core::CrowdedPairs + 1> pairsByCrowding{};
  std::int64_t pairs = 0;
  std::int64_t listed = 0;
  std::vector<std::int32_t> demands;
  std::int64_t demanded = 0;
  std::int64_t crowdedDemands = 0;
  Cut pairCut{NoCut, 0};
  Cut staticCut{NoCut, 0};
};

}  // namespace Collision2D
