#pragma once

#include <algorithm>
#include <cstdint>

#include "Collision_PoolVector.h"
#include "Core_File.h"

namespace Collision2D {

// The growth protocol of every result pool: a writer fills the record at the
// used count, then advances. Records are made in batches and reused from step
// to step, and the pool always holds more records than it has used, so the
// record at the used count exists. Advancing may move the records:
// references into a pool do not survive it.

// A growth step read from a file must lie in 1..MaximumGrowthStep: zero would
// stop the pool growing, a huge one would ask for memory no step needs.
constexpr std::int32_t MaximumGrowthStep = 1024;
// The unused records of a pool are not on file, so its allocated count cannot
// be bounded by the bytes left. A load makes that many records, so the count
// is held to one no step comes near (a pool grows only when a step fills it:
// this many records are as many contacts of one kind for one object in one
// step), which keeps one pool's records within a few megabytes; the stream's
// budget bounds them all together.
constexpr std::int32_t MaximumPoolRecords = 4096;

inline bool IsValidGrowthStep(std::int32_t delta) { return delta >= 1 && delta <= MaximumGrowthStep; }

// Reads an allocated count whose records are not on file: 0..maximum, else
// the stream fails.
inline bool ReadAllocatedCount(Core::File& file, std::int32_t& allocated, std::int32_t maximum) {
  if (!file.ReadCount(allocated, 0)) return false;
  if (allocated <= maximum) return true;
  file.MarkFailed();
  return false;
}

template <typename Record>
void AdvancePool(PoolVector<Record>& pool, std::int32_t& used, std::int32_t& allocated, std::int32_t delta) {
  ++used;
  if (used >= allocated) {
    pool.resize(pool.size() + static_cast<std::size_t>(delta));
    allocated += delta;
  }
}

// The records a reset must visit: the allocated ones that exist.
template <typename Record>
std::size_t AllocatedRecords(const PoolVector<Record>& pool, std::int32_t allocated) {
  return std::min(pool.size(), static_cast<std::size_t>(std::max(allocated, 0)));
}

// The records a reset must clear: writers fill only the record at the used
// count before advancing past it, so since the last reset only the records
// up to the used count, that one included, can have been written; every
// other one is still as that reset, its making or a load left it.
template <typename Record>
std::size_t RecordsWrittenSinceReset(const PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  return std::min(static_cast<std::size_t>(std::max(used, 0)) + 1, AllocatedRecords(pool, allocated));
}

// int32 allocated, int32 used, then the used records from entry 0.
template <typename Record>
void SavePool(Core::File& file, const PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  file.WriteValue(allocated);
  file.WriteValue(used);
  for (std::int32_t i = 0; i < used; ++i) pool[static_cast<std::size_t>(i)].Save(file);
}

// Reads what SavePool wrote, replacing the pool's records: the used records
// first, then fresh ones up to the allocated count, as a pool that grew to it
// in a step would hold, and at least the one the next writer fills. The used
// count is bounded by the bytes left and by the allocated count, which may
// equal it. A new pool's `initialRecords` fresh records are what any record
// of this kind costs; fresh records beyond those, `freshRecordBytes` each,
// come out of the stream's budget.
template <typename Record>
bool ReadPool(Core::File& file, PoolVector<Record>& pool, std::int32_t& used, std::int32_t& allocated,
              int minimumRecordBytes, std::int32_t initialRecords, std::int64_t freshRecordBytes) {
  if (!ReadAllocatedCount(file, allocated, MaximumPoolRecords) || !file.ReadCount(used, minimumRecordBytes)) {
    return false;
  }
  if (used > allocated) {
    file.MarkFailed();
    return false;
  }
  const std::int32_t records = std::max(allocated, used + 1);
  const std::int64_t unbacked = std::max<std::int64_t>(records - used - initialRecords, 0);
  if (!file.ReserveUnbacked(unbacked * freshRecordBytes)) return false;
  pool.assign(static_cast<std::size_t>(records), Record());
  for (std::int32_t i = 0; i < used; ++i) {
    if (!pool[static_cast<std::size_t>(i)].Load(file)) return false;
  }
  return true;
}

}  // namespace Collision2D
