#pragma once

#include <cstdint>

#include "Collision_PoolVector.h"

namespace Core {
class File;
}

namespace Collision2D {

// One id list of a grid cell. Its capacity grows in steps of 10 and never
// shrinks; emptying keeps the storage, so refilling it every step allocates
// nothing once the list has seen its largest size.
class IdList {
 public:
  static constexpr std::int32_t GrowthStep = 10;
  // The unused part of a list is not on file, so its capacity cannot be
  // bounded by the bytes left; storage follows the entries, and this bound
  // only keeps the capacity far from overflow.
  static constexpr std::int32_t MaximumCapacity = 1 << 24;

  std::int32_t GetCapacity() const { return capacity; }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(entries.size()); }
  // Entries 0 .. count - 1.
  const std::int32_t* GetEntries() const { return entries.data(); }
  std::int32_t operator[](std::int32_t index) const { return entries[static_cast<std::size_t>(index)]; }

  bool Contains(std::int32_t id) const;
  void Clear() { entries.clear(); }
  // No duplicate check.
  void Append(std::int32_t id);
  // Appends unless `id` is already listed.
  void AppendUnique(std::int32_t id);

  // int32 capacity, int32 count, then the count entries.
  void Save(Core::File& file) const;
  // Reads into `out`. The count is bounded by the bytes left and by the
  // capacity, the capacity by MaximumCapacity; false otherwise.
  static bool Read(Core::File& file, IdList& out);

 private:
  // The capacity is the list's own bookkeeping (it travels on file). Storage
  // follows the entries and is reserved to the capacity as that grows.
  std::int32_t capacity = 0;
  PoolVector<std::int32_t> entries;
};

}  // namespace Collision2D
