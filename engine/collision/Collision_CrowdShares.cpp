#include "Collision_CrowdShares.h"

#include <algorithm>

namespace Collision2D {

void CrowdShares::Begin() {
  if (pairs > 0) pairsByCrowding.fill(0);
  pairs = 0;
  listed = 0;
  demands.clear();
  demanded = 0;
  crowdedDemands = 0;
  pairCut = {NoCut, 0};
  staticCut = {NoCut, 0};
}

void CrowdShares::NoteStaticDemand(std::int32_t demand, bool crowded) {
  demands.push_back(demand);
  demanded += demand;
  crowdedDemands += crowded ? 1 : 0;
}

void CrowdShares::ForgetStaticDemands() {
  demands.clear();
  demanded = 0;
  crowdedDemands = 0;
  staticCut = {NoCut, 0};
}

// A step within what it affords, as every step of the game's own levels is,
// serves everything. Past it, the pairs of crowded objects, both in
// Core::CrowdedPairs overlaps or more, share a smaller total of their own.
void CrowdShares::SettlePairs() {
  if (pairs <= Core::MaxNarrowPhasePairs) return;
  std::int64_t total = Core::MaxNarrowPhasePairs;
  std::int64_t below = 0;
  std::int64_t crowding = 0;
  for (; crowding <= Core::CrowdedPairs; ++crowding) {
    if (crowding == Core::CrowdedPairs) total = std::min(total, below + Core::MaxCrowdedPairs);
    const std::int64_t here = pairsByCrowding[static_cast<std::size_t>(crowding)];
    if (below + here > total) break;
    below += here;
  }
  pairCut = {crowding, total - below};
}

bool CrowdShares::SettleStatics() {
  if (demanded <= Core::MaxStaticSweeps) return crowdedDemands == 0;
  std::sort(demands.begin(), demands.end());
  std::int64_t below = 0;
  auto demand = demands.begin();
  while (below + *demand <= Core::MaxStaticSweeps) below += *demand++;
  // Every object of the cut's demand shares what the smaller ones left.
  const std::int64_t at = *demand;
  while (demand != demands.begin() && *(demand - 1) == at) below -= *--demand;
  staticCut = {at, Core::MaxStaticSweeps - below};
  return true;
}

std::int32_t CrowdShares::TakeStatics(std::int32_t demand) {
  if (demand < staticCut.at) return demand;
  if (demand > staticCut.at) return 0;
  const std::int64_t taken = std::min<std::int64_t>(demand, staticCut.left);
  staticCut.left -= taken;
  return static_cast<std::int32_t>(taken);
}

}  // namespace Collision2D
