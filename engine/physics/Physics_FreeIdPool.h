#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"

namespace Core {
class File;
}

namespace Physics2D {

// Released ids waiting for reuse: the most recently released id comes back first.
class FreeIdPool {
 public:
  bool IsEmpty() const { return ids.empty(); }
  int GetCount() const { return static_cast<int>(ids.size()); }
  void Push(std::int32_t id) { ids.push_back(id); }
  // Callers check IsEmpty first.
  std::int32_t Top() const { return ids.back(); }
  void Pop() { ids.pop_back(); }
  void Clear() { ids.clear(); }
  // From the bottom (released first) to the top (released last).
  const std::vector<std::int32_t>& GetIds() const { return ids; }

  // Whether every id names an empty slot of `slots`, none of them twice, the
  // slot at index 0 having id `firstId`. A pool read from a file must pass
  // this before its ids are handed out, or an add would write past the end
  // or over a live entry.
  template <typename T>
  bool NamesOnlyEmptySlots(const std::vector<Core::SmartPtr<T>>& slots, std::int32_t firstId) const {
    std::vector<bool> seen(slots.size(), false);
    for (const std::int32_t id : ids) {
      const std::int64_t index = static_cast<std::int64_t>(id) - firstId;
      if (index < 0 || index >= static_cast<std::int64_t>(slots.size())) return false;
      const auto slot = static_cast<std::size_t>(index);
      if (slots[slot] || seen[slot]) return false;
      seen[slot] = true;
    }
    return true;
  }

  // int32 count, then the ids from the top down.
  void Save(Core::File& file) const;
  // Replaces the pool; the id saved first is on top again.
  void Load(Core::File& file);

 private:
  std::vector<std::int32_t> ids;
};

}  // namespace Physics2D
