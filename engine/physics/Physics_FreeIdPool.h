#pragma once

#include <cstdint>
#include <vector>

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

  // int32 count, then the ids from the top down.
  void Save(Core::File& file) const;
  // Replaces the pool; the id saved first is on top again.
  void Load(Core::File& file);

 private:
  std::vector<std::int32_t> ids;
};

}  // namespace Physics2D
