/*
 * Fills, saves and restores two pools of tile-map contact entries, one with contact geometry and
 * one without. Adding raises a used count and overwrites the record at its end, while clearing
 * only resets the counts, so readers must stop at the used counts. Saving writes the used entries
 * alone, and loading builds a separate record that replaces this one only after all of it has been
 * read.
 */
#include "Collision_TMAP_C.h"

#include <utility>

#include "Collision_ResultPool.h"
#include "Core_File.h"

namespace Collision2D {

namespace {

template <typename Record>
bool ReadUsedRecords(Core::File& file, PoolVector<Record>& pool, std::int32_t used) {
  for (std::int32_t i = 0; i < used; ++i) {
    if (!pool[static_cast<std::size_t>(i)].Load(file)) return false;
  }
  return true;
}

}  // namespace

TMAP_C::TMAP_C() : newEntries(InitialRecords), staticEntries(InitialRecords) {}

void TMAP_C::AddNewEntry(TMAP_DATA entry) {
  AdvancePool(newEntries, currentNewIdsNumber, buffer_NewIds, deltaBuffer);
  newEntries[static_cast<std::size_t>(currentNewIdsNumber - 1)] = entry;
}

void TMAP_C::AddStaticEntry(std::uint8_t id, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                            std::int32_t hotSpotIndex) {
  // The record may still hold an earlier contact's values, so a field added to the entry type must
  // be assigned here too.
  AdvancePool(staticEntries, currentStaticIdsNumber, buffer_StaticIds, deltaBuffer);
  TMAP_DATA_BASE& entry = staticEntries[static_cast<std::size_t>(currentStaticIdsNumber - 1)];
  entry.id = id;
  entry.cellX = cellX;
  entry.cellY = cellY;
  entry.collisionSide = collisionSide;
  entry.hotSpotIndex = hotSpotIndex;
}

void TMAP_C::ClearEntries() {
  currentNewIdsNumber = 0;
  currentStaticIdsNumber = 0;
}

void TMAP_C::Save(Core::File& file) const {
  COLLISION_C::Save(file);
  file.WriteValue(deltaBuffer);
  file.WriteValue(currentNewIdsNumber);
  file.WriteValue(currentStaticIdsNumber);
  file.WriteValue(buffer_NewIds);
  file.WriteValue(buffer_StaticIds);
  for (std::int32_t i = 0; i < currentNewIdsNumber; ++i) newEntries[static_cast<std::size_t>(i)].Save(file);
  for (std::int32_t i = 0; i < currentStaticIdsNumber; ++i) staticEntries[static_cast<std::size_t>(i)].Save(file);
}

bool TMAP_C::Load(Core::File& file) {
  TMAP_C loaded;
  loaded.ReadHead(file);
  file.ReadValue(loaded.deltaBuffer);
  if (!file.ReadCount(loaded.currentNewIdsNumber, TMAP_DATA::FileBytes) ||
      !file.ReadCount(loaded.currentStaticIdsNumber, TMAP_DATA_BASE::FileBytes) ||
      !ReadAllocatedCount(file, loaded.buffer_NewIds, MaximumLoadedEntries) ||
      !ReadAllocatedCount(file, loaded.buffer_StaticIds, MaximumLoadedEntries)) {
    return false;
  }
  // ReadUsedRecords indexes the pools without a check of its own; used counts no larger than the
  // allocated ones keep it inside them.
  if (!IsValidGrowthStep(loaded.deltaBuffer) || loaded.currentNewIdsNumber > loaded.buffer_NewIds ||
      loaded.currentStaticIdsNumber > loaded.buffer_StaticIds) {
    file.MarkFailed();
    return false;
  }
  const std::int64_t entryBytes =
      std::int64_t{loaded.buffer_NewIds} * static_cast<std::int64_t>(sizeof(TMAP_DATA)) +
      std::int64_t{loaded.buffer_StaticIds} * static_cast<std::int64_t>(sizeof(TMAP_DATA_BASE));
  // Asked before the resizes, because a short file can claim up to 5120 records per pool while
  // holding none of them.
  if (!file.ReserveUnbacked(entryBytes)) return false;
  // The constructor already made 20 records, so an allocated count of 25 gives a pool of 45 while
  // buffer_NewIds stays 25.
  loaded.newEntries.resize(loaded.newEntries.size() + static_cast<std::size_t>(loaded.buffer_NewIds));
  loaded.staticEntries.resize(loaded.staticEntries.size() + static_cast<std::size_t>(loaded.buffer_StaticIds));
  if (!ReadUsedRecords(file, loaded.newEntries, loaded.currentNewIdsNumber) ||
      !ReadUsedRecords(file, loaded.staticEntries, loaded.currentStaticIdsNumber)) {
    return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
