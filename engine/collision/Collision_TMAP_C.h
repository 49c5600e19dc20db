#pragma once

#include <cstdint>

#include "Collision_COLLISION_C.h"
#include "Collision_PoolVector.h"
#include "Collision_TMAP_DATA.h"
#include "Collision_TMAP_DATA_BASE.h"

namespace Core {
class File;
}

namespace Collision2D {

// A contact with a tile map: the cells hit, with contact geometry (new
// entries) and without (static entries), in two reusable pools.
class TMAP_C final : public COLLISION_C {
 public:
  static constexpr std::int32_t InitialRecords = 20;
  static constexpr std::int32_t DefaultGrowthStep = 5;
  // Head, growth step, two used and two allocated counts.
  static constexpr int MinimumFileBytes = HeadFileBytes + 5 * 4;
  // A record read makes all its allocated entries at once, so an allocated
  // count read from a file is held to this. A tile map's rectangle test
  // fills at most four sides of its largest map (1024 cells each) in one
  // step, and the pool grows by at most the largest growth step past that:
  // any record a step makes loads again.
  static constexpr std::int32_t MaximumLoadedEntries = 4 * 1024 + 1024;

  TMAP_C();
  TMAP_C(const TMAP_C&) = default;
  TMAP_C(TMAP_C&&) = default;
  TMAP_C& operator=(const TMAP_C&) = default;
  TMAP_C& operator=(TMAP_C&&) = default;

  // Append one entry each, growing the pool by the growth step when full.
  void AddNewEntry(TMAP_DATA entry);
  void AddStaticEntry(std::uint8_t id, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                      std::int32_t hotSpotIndex);
  // Both used counts to 0; the records stay for reuse.
  void ClearEntries();

  std::int32_t GetCurrentNewIdsNumber() const { return currentNewIdsNumber; }
  std::int32_t GetCurrentStaticIdsNumber() const { return currentStaticIdsNumber; }
  std::int32_t GetBufferNewIds() const { return buffer_NewIds; }
  std::int32_t GetBufferStaticIds() const { return buffer_StaticIds; }
  std::int32_t GetDeltaBuffer() const { return deltaBuffer; }
  // Every record of the pools, used or not.
  const PoolVector<TMAP_DATA>& GetNewEntries() const { return newEntries; }
  const PoolVector<TMAP_DATA_BASE>& GetStaticEntries() const { return staticEntries; }

  // The head; growth step, used new, used static, allocated new, allocated
  // static; the used new entries (37 bytes each), the used static entries
  // (17 bytes each).
  void Save(Core::File& file) const override;
  // The allocated records are added on top of a fresh record's twenty. Used
  // counts are bounded by the bytes left and by the allocated counts, which
  // are bounded by MaximumLoadedEntries.
  bool Load(Core::File& file) override;

 private:
  std::int32_t deltaBuffer = DefaultGrowthStep;
  std::int32_t currentNewIdsNumber = 0;
  std::int32_t currentStaticIdsNumber = 0;
  std::int32_t buffer_NewIds = InitialRecords;
  std::int32_t buffer_StaticIds = InitialRecords;
  PoolVector<TMAP_DATA> newEntries;
  PoolVector<TMAP_DATA_BASE> staticEntries;
};

}  // namespace Collision2D
