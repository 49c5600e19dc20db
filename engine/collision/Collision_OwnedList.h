#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Collision_PoolVector.h"
#include "Core_Allocator.h"
#include "Core_File.h"

namespace Collision2D {

// The children an actor or an animation owns (its animations, its frames),
// in the order they joined; a child goes with its list. A child joins one
// list only: its `attached` flag, which only a list sets, says it has an
// owner, so no child is deleted twice. Child declares `attached`, Save,
// Load and MinimumFileBytes, the fewest bytes its record takes.
template <typename Child>
class OwnedList {
 public:
  // Takes ownership of `child` and appends it. A null child, or one that a
  // list already owns, is refused (false) and stays with its owner.
  bool Add(Child* child) {
    if (!child || child->attached) return false;
    // The slot first: a failed allocation leaves the child with the caller.
    items.emplace_back();
    items.back().reset(child);
    child->attached = true;
    return true;
  }

  int Count() const { return static_cast<int>(items.size()); }
  // Null for an index that names no child.
  Child* At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
  }

  // int32 count, then each child's record.
  void Save(Core::File& file) const {
    file.WriteValue(static_cast<std::int32_t>(items.size()));
    for (const auto& child : items) child->Save(file);
  }
  // Replaces the children; on a short or malformed stream returns false and
  // leaves the list as it was.
  bool Load(Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadCount(count, Child::MinimumFileBytes)) return false;
    Items loaded;
    loaded.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      std::unique_ptr<Child> child(ENGINE_NEW Child());
      if (!child->Load(file)) return false;
      child->attached = true;
      loaded.push_back(std::move(child));
    }
    items.swap(loaded);
    return true;
  }

 private:
  using Items = PoolVector<std::unique_ptr<Child>>;
  Items items;
};

}  // namespace Collision2D
