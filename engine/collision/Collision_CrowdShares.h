#pragma once

#include <cstdint>
#include <vector>

#include "Core_Bounds.h"

namespace Collision2D {

// What one collision step spends on crowds, all its layers together: the
// pairs of dynamic objects it hands to the narrow phase and the sweeps of
// moved objects against the static shapes near them. Each layer notes what
// its crowded objects ask for, and the crowds share what is left in the
// order the layers ask: the pairs as the layers find them, the statics once
// every layer has noted its demands and SettleStatics has found the cut.
//
// Only crowds share, so that what an object rests on is never cut for a
// crowd elsewhere. A pair is crowded when both its objects overlap
// Core::CrowdedPairs others or more: the crowded pairs share crowdedPairs,
// in the order the layers hand them on, and every other pair is served
// whatever the step's total. An object near fewer than Core::CrowdedStatics
// statics is swept against every one of them; the objects near that many or
// more share staticSweeps, the smallest demands served whole first, so that
// the objects near the most are cut first. Such an object's demand is
// counted up to Core::CrowdedStatics, and counted whole only where the step
// could serve every one of those demands.
class CrowdShares {
 public:
  // The bounds the shares keep: Core's, unless a test puts them out of
  // reach.
  struct Bounds {
    std::int64_t crowdedPairs = Core::MaxCrowdedPairs;
    std::int64_t staticSweeps = Core::MaxStaticSweeps;
  };
  void SetBounds(const Bounds& set) { bounds = set; }
  const Bounds& GetBounds() const { return bounds; }

  // Forgets the step before: nothing noted, the crowds' shares whole.
  void Begin();
  // The crowded pairs a layer found, handed on or not.
  void NoteCrowdedPairs(std::int64_t count) { crowdedPairs += count; }
  std::int64_t GetNotedCrowdedPairs() const { return crowdedPairs; }
  // The demand of an object near Core::CrowdedStatics statics or more:
  // `whole`, or counted no further than Core::CrowdedStatics.
  void NoteCrowdedStatics(std::int32_t demand, bool whole);
  // Finds the cut of the crowded objects' sweeps once every layer has noted
  // its demands. Where some demands were counted no further than
  // Core::CrowdedStatics and the step could serve them all, it forgets them,
  // has `noteWhole` note every crowded demand again counted whole, and
  // settles on those.
  template <typename NoteWhole>
  void SettleStatics(NoteWhole&& noteWhole) {
    if (SettleStatics()) return;
    ForgetCrowdedStatics();
    noteWhole();
    SettleStatics();
  }

  // Whether the pair is handed on: a crowded one takes from its share.
  bool TakePair(bool crowded) {
    if (!crowded) return true;
    if (crowdedLeft == 0) return false;
    --crowdedLeft;
    return true;
  }
  // How many of its `demand` statics an object near Core::CrowdedStatics
  // or more sweeps against.
  std::int32_t TakeStatics(std::int32_t demand);

  // The parts of SettleStatics, for its tests: false, and nothing settled,
  // when the demands noted must be counted whole first.
  bool SettleStatics();
  void ForgetCrowdedStatics();

 private:
  static constexpr std::int64_t NoCut = INT64_MAX;

  Bounds bounds;
  std::int64_t crowdedPairs = 0;
  std::int64_t crowdedLeft = 0;
  std::vector<std::int32_t> demands;
  std::int64_t demanded = 0;
  bool countedWhole = true;
  // The demand the cut falls at, and what the crowded objects of that
  // demand share.
  std::int64_t staticCut = NoCut;
  std::int64_t staticLeft = 0;
};

}  // namespace Collision2D
