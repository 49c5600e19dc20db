#pragma once

#include <algorithm>
#include <cstdint>

#include "Collision_PoolVector.h"
#include "Core_File.h"

namespace Collision2D {

// The growth protocol of every result pool: a writer fills the record at the
// used count, then advances. Records are made in batches and reused from step
// to step; the pool holds at least `allocated` records and always more than
// `used`, so the record at the used count exists. Advancing may move the
// records: references into a pool do not survive it.

// A growth step read from a file must lie in 1..MaximumGrowthStep: zero would
// stop the pool growing, a huge one would ask for memory no step needs.
constexpr std::int32_t MaximumGrowthStep = 1024;

inline bool IsValidGrowthStep(std::int32_t delta) { return delta >= 1 && delta <= MaximumGrowthStep; }

template <typename Record>
void AdvancePool(PoolVector<Record>& pool, std::int32_t& used, std::int32_t& allocated, std::int32_t delta) {
  ++used;
  if (used < allocated) return;
  pool.resize(pool.size() + static_cast<std::size_t>(delta));
  allocated += delta;
}

// int32 allocated, int32 used, then the used records from entry 0.
template <typename Record>
void SavePool(Core::File& file, const PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  file.WriteValue(allocated);
  file.WriteValue(used);
  for (std::int32_t i = 0; i < used; ++i) pool[static_cast<std::size_t>(i)].Save(file);
}

// Reads what SavePool wrote into an empty pool: fresh records up to the
// allocated count (one more when the file says every record is used), the
// used ones read over the first. The allocated count is bounded by the bytes
// left, the used count by the allocated one.
template <typename Record>
bool ReadPool(Core::File& file, PoolVector<Record>& pool, std::int32_t& used, std::int32_t& allocated,
              int minimumRecordBytes) {
  if (!file.ReadCount(allocated) || !file.ReadCount(used, minimumRecordBytes)) return false;
  if (used > allocated) {
    file.MarkFailed();
    return false;
  }
  const std::size_t size = std::max(static_cast<std::size_t>(allocated), static_cast<std::size_t>(used) + 1);
  pool.assign(size, Record());
  for (std::int32_t i = 0; i < used; ++i) {
    if (!pool[static_cast<std::size_t>(i)].Load(file)) return false;
  }
  return true;
}

}  // namespace Collision2D
