#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Collision_PoolVector.h"
#include "Core_File.h"

namespace Collision2D {

// The objects of one kind in a collision layer, owned and addressed by slot.
// Slot 0 is never used. `next` is one more than the highest slot ever filled
// and never goes back; the capacity is the array's length and grows in fixed
// steps once `next` reaches it, so next < capacity while the array is held.
// Emptied slots are listed in the order they were emptied; only a caller
// that asks for reuse takes them back, first emptied first.
//
// A released array (capacity 0, next 1, no emptied slots) holds nothing; the
// next reservation makes a fresh one of the initial capacity.
template <typename T>
class SlotArray {
 public:
  SlotArray(std::int32_t initialCapacity, std::int32_t growthStep, std::int32_t lastSlot)
      : initialCapacity(initialCapacity), growthStep(growthStep), lastSlot(lastSlot) {
    slots.resize(static_cast<std::size_t>(initialCapacity));
  }

  // Null for slot 0, an empty slot and any slot beyond the array.
  T* Get(std::int32_t slot) const {
    if (slot <= 0 || slot >= GetCapacity()) return nullptr;
    return slots[static_cast<std::size_t>(slot)].get();
  }
  std::int32_t GetNext() const { return next; }
  std::int32_t GetCapacity() const { return static_cast<std::int32_t>(slots.size()); }
  const PoolVector<std::int32_t>& GetEmptySlots() const { return emptySlots; }

  // Whether Reserve(reuse) would give a slot.
  bool CanReserve(bool reuse) const { return (reuse && !emptySlots.empty()) || next <= lastSlot; }

  // The slot the caller fills next with Put, booked: the first emptied slot
  // when `reuse` and one is listed, else `next`. 0 when `next` has passed the
  // kind's last slot, so no id ever leaves the kind's range.
  std::int32_t Reserve(bool reuse) {
    if (reuse && !emptySlots.empty()) {
      const std::int32_t slot = emptySlots.front();
      emptySlots.erase(emptySlots.begin());
      return slot;
    }
    if (!CanReserve(false)) return 0;
    if (slots.empty()) slots.resize(static_cast<std::size_t>(initialCapacity));
    const std::int32_t slot = next++;
    if (next >= GetCapacity()) slots.resize(static_cast<std::size_t>(GetCapacity() + growthStep));
    return slot;
  }

  // Fills a slot Reserve returned.
  void Put(std::int32_t slot, std::unique_ptr<T> object) { slots[static_cast<std::size_t>(slot)] = std::move(object); }

  // Deletes the object and lists the slot as emptied; an empty slot is left alone.
  void Remove(std::int32_t slot) {
    if (!Get(slot)) return;
    slots[static_cast<std::size_t>(slot)].reset();
    emptySlots.push_back(slot);
  }

  // Deletes every object and gives up the array.
  void Release() {
    slots.clear();
    slots.shrink_to_fit();
    emptySlots.clear();
    next = 1;
  }

  // Calls f(slot, object) for every filled slot in ascending order.
  template <typename F>
  void ForEach(F&& f) const {
    const std::int32_t end = std::min(next, GetCapacity());
    for (std::int32_t slot = 1; slot < end; ++slot) {
      if (T* object = slots[static_cast<std::size_t>(slot)].get()) f(slot, *object);
    }
  }

  // The array's own rules, as a check for tests and fuzzing: its capacity and
  // next slot are ones it could have made, slot 0 and the slots from next on
  // are empty, and a slot in 1 .. next - 1 is empty exactly when it is listed
  // as emptied, once. False, with `reason` naming the broken rule and `kind`
  // the array, otherwise.
  bool Validate(const char* kind, std::string& reason) const {
    const auto broken = [&reason, kind](const std::string& what) {
      reason = std::string(kind) + ": " + what;
      return false;
    };
    if (!IsSoundShape(GetCapacity(), next)) {
      return broken("capacity " + std::to_string(GetCapacity()) + " and next slot " + std::to_string(next) +
                    " are not a shape the array makes");
    }
    if (GetCapacity() == 0) return emptySlots.empty() ? true : broken("a released array lists emptied slots");
    for (std::int32_t slot = 0; slot < GetCapacity(); ++slot) {
      if ((slot == 0 || slot >= next) && slots[static_cast<std::size_t>(slot)]) {
        return broken("slot " + std::to_string(slot) + " holds an object outside 1 .. next - 1");
      }
    }
    PoolVector<std::uint8_t> listed(static_cast<std::size_t>(next), 0);
    for (const std::int32_t slot : emptySlots) {
      if (slot < 1 || slot >= next) return broken("emptied slot " + std::to_string(slot) + " lies outside 1 .. next - 1");
      if (listed[static_cast<std::size_t>(slot)]) return broken("slot " + std::to_string(slot) + " is listed as emptied twice");
      listed[static_cast<std::size_t>(slot)] = 1;
    }
    for (std::int32_t slot = 1; slot < next; ++slot) {
      const bool empty = !slots[static_cast<std::size_t>(slot)];
      if (empty && !listed[static_cast<std::size_t>(slot)]) {
        return broken("slot " + std::to_string(slot) + " is empty but not listed as emptied");
      }
      if (!empty && listed[static_cast<std::size_t>(slot)]) {
        return broken("slot " + std::to_string(slot) + " is listed as emptied but holds an object");
      }
    }
    return true;
  }

  // int32 count, then the emptied slots.
  void SaveEmptySlots(Core::File& file) const {
    file.WriteValue(static_cast<std::int32_t>(emptySlots.size()));
    for (const std::int32_t slot : emptySlots) file.WriteValue(slot);
  }

  // int32 capacity, int32 next, then the record of every filled slot in
  // ascending order (T::Save).
  void SaveObjects(Core::File& file) const {
    file.WriteValue(GetCapacity());
    file.WriteValue(next);
    ForEach([&file](std::int32_t, const T& object) { object.Save(file); });
  }

  // The list SaveEmptySlots wrote; checked by LoadObjects once `next` is known.
  bool LoadEmptySlots(Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadCount(count, 4)) return false;
    emptySlots.resize(static_cast<std::size_t>(count));
    for (std::int32_t& slot : emptySlots) file.ReadValue(slot);
    return !file.HasFailed();
  }

  // Reads what SaveObjects wrote into an array whose emptied slots were just
  // loaded. `read(file, slot)` makes the object of a filled slot, null when
  // its record is bad. Capacity and next must describe an array this class
  // could have made (or a released one), and every emptied slot must lie in
  // 1 .. next - 1 and be listed once; anything else fails the stream and
  // leaves the array part read, so loads go into a fresh array.
  template <typename Reader>
  bool LoadObjects(Core::File& file, Reader&& read) {
    std::int32_t capacity = 0;
    std::int32_t loadedNext = 0;
    file.ReadValue(capacity);
    file.ReadValue(loadedNext);
    if (file.HasFailed() || !IsSoundShape(capacity, loadedNext)) return Fail(file);
    const std::int64_t slotBytes = std::int64_t{capacity} * static_cast<std::int64_t>(sizeof(std::unique_ptr<T>));
    if (!file.ReserveUnbacked(slotBytes + loadedNext)) return Fail(file);
    PoolVector<std::uint8_t> emptied(static_cast<std::size_t>(loadedNext), 0);
    for (const std::int32_t slot : emptySlots) {
      if (slot < 1 || slot >= loadedNext || emptied[static_cast<std::size_t>(slot)]) return Fail(file);
      emptied[static_cast<std::size_t>(slot)] = 1;
    }
    slots.clear();
    slots.resize(static_cast<std::size_t>(capacity));
    next = loadedNext;
    for (std::int32_t slot = 1; slot < next; ++slot) {
      if (emptied[static_cast<std::size_t>(slot)]) continue;
      std::unique_ptr<T> object = read(file, slot);
      if (!object) return Fail(file);
      slots[static_cast<std::size_t>(slot)] = std::move(object);
    }
    return true;
  }

 private:
  bool IsSoundShape(std::int32_t capacity, std::int32_t loadedNext) const {
    if (capacity == 0) return loadedNext == 1;
    return loadedNext >= 1 && loadedNext <= lastSlot + 1 && loadedNext < capacity &&
           capacity <= lastSlot + 1 + growthStep;
  }

  static bool Fail(Core::File& file) {
    file.MarkFailed();
    return false;
  }

  std::int32_t initialCapacity;
  std::int32_t growthStep;
  std::int32_t lastSlot;
  std::int32_t next = 1;
  PoolVector<std::unique_ptr<T>> slots;
  PoolVector<std::int32_t> emptySlots;
};

}  // namespace Collision2D
