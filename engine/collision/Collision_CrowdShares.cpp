/*
 * Divides a step's limited sweeps among crowded objects: demands are collected first,
 * SettleStatics then finds the demand at which the budget runs out, and TakeStatics hands out
 * shares by comparing against it.
 */
#include "Collision_CrowdShares.h"

#include <algorithm>

namespace Collision2D {

void CrowdShares::Begin() {
  crowdedPairs = 0;
  crowdedLeft = bounds.crowdedPairs;
  ForgetCrowdedStatics();
}

void CrowdShares::NoteCrowdedStatics(std::int32_t demand, bool whole) {
  demands.push_back(demand);
  demanded += demand;
  countedWhole = countedWhole && whole;
}

void CrowdShares::ForgetCrowdedStatics() {
  demands.clear();
  demanded = 0;
  countedWhole = true;
  staticCut = NoCut;
  staticLeft = 0;
}

bool CrowdShares::SettleStatics() {
  // Everything fits, so the cut stays at NoCut and each demand is served in full.
  if (demanded <= bounds.staticSweeps) return countedWhole;
  std::sort(demands.begin(), demands.end());
  std::int64_t below = 0;
  // The total exceeds the budget, so the loop stops before the end. With budget 100 and demands
  // 20, 30, 40, 40, the cut is 40 and 50 sweeps remain: the first taker gets 40, the second 10.
  auto demand = demands.begin();
  while (below + *demand <= bounds.staticSweeps) below += *demand++;
  // Every object of the cut's demand shares what the smaller ones left.
  const std::int64_t at = *demand;
  while (demand != demands.begin() && *(demand - 1) == at) below -= *--demand;
  staticCut = at;
  staticLeft = bounds.staticSweeps - below;
  return true;
}

std::int32_t CrowdShares::TakeStatics(std::int32_t demand) {
  if (demand < staticCut) return demand;
  if (demand > staticCut) return 0;
  const std::int64_t taken = std::min<std::int64_t>(demand, staticLeft);
  staticLeft -= taken;
  return static_cast<std::int32_t>(taken);
}

}  // namespace Collision2D
