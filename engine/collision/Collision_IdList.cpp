/*
 * Keeps ids in the order they were appended, beside a capacity that is raised by hand and saved
 * too, so a list read back grows at the same counts as the one saved.
 */
#include "Collision_IdList.h"

#include <algorithm>

#include "Core_File.h"

namespace Collision2D {

bool IdList::Contains(std::int32_t id) const { return std::find(entries.begin(), entries.end(), id) != entries.end(); }

void IdList::Append(std::int32_t id) {
  // At capacity 10, the eleventh id raises it to 20 before it is stored.
  if (GetCount() == capacity) {
    capacity += GrowthStep;
    entries.reserve(static_cast<std::size_t>(capacity));
  }
  entries.push_back(id);
}

void IdList::AppendUnique(std::int32_t id) {
  if (!Contains(id)) Append(id);
}

void IdList::Save(Core::File& file) const {
  file.WriteValue(capacity);
  file.WriteValue(GetCount());
  for (const std::int32_t id : entries) file.WriteValue(id);
}

bool IdList::Read(Core::File& file, IdList& out) {
  std::int32_t capacity = 0;
  std::int32_t count = 0;
  if (!file.ReadCount(capacity, 0) || !file.ReadCount(count, 4)) return false;
  if (capacity > MaximumCapacity || count > capacity) {
    file.MarkFailed();
    return false;
  }
  out.capacity = capacity;
  out.entries.resize(static_cast<std::size_t>(count));
  // A failed read shows only in the final test, when `out` may already be partly filled.
  for (std::int32_t& id : out.entries) file.ReadValue(id);
  return !file.HasFailed();
}

}  // namespace Collision2D
