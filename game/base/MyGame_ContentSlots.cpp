#include "MyGame_ContentSlots.h"

#include <algorithm>
#include <array>

#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace ContentSlots {
namespace {

// The id and name let a read confirm the object without touching it: the
// pointer is compared against the layers' own lists first, and only an
// object found there is asked for its id, so a freed address reused by a
// newer object does not answer for the old one.
struct Slot {
  Vantrel::GameObject* object = nullptr;
  std::uint32_t id = 0;
  Core::String name;
};

std::array<Slot, SlotCount> slots;
Vantrel::Level* slotLevel = nullptr;

bool InLevel(const Slot& slot) {
  if (!slotLevel) return false;
  Vantrel::Layer::GameObjectList found;
  for (std::uint32_t i = 0; i < slotLevel->GetLayersCount(); ++i) {
    const Vantrel::Layer* layer = slotLevel->GetLayer(i);
    if (!layer) continue;
    layer->GetGameObjectsByName(slot.name, found);
    if (std::find(found.begin(), found.end(), slot.object) != found.end()) return slot.object->GetID() == slot.id;
  }
  return false;
}

}  // namespace

void SetLevel(Vantrel::Level* level) {
  Clear();
  slotLevel = level;
}

void Clear() {
  for (Slot& slot : slots) slot = Slot{};
}

void Write(int slot, Vantrel::GameObject* object) {
  if (slot < 0 || slot >= SlotCount) return;
  Slot& entry = slots[static_cast<std::size_t>(slot)];
  if (!object) {
    entry = Slot{};
    return;
  }
  entry.object = object;
  entry.id = object->GetID();
  entry.name = object->GetNameRef();
}

Vantrel::GameObject* Read(int slot) {
  if (slot < 0 || slot >= SlotCount) return nullptr;
  Slot& entry = slots[static_cast<std::size_t>(slot)];
  if (!entry.object) return nullptr;
  if (!InLevel(entry)) {
    entry = Slot{};
    return nullptr;
  }
  return entry.object;
}

const Vantrel::GameObject* Peek(int slot) {
  if (slot < 0 || slot >= SlotCount) return nullptr;
  return slots[static_cast<std::size_t>(slot)].object;
}

int CountFilled() {
  int filled = 0;
  for (int i = 0; i < SlotCount; ++i) filled += Read(i) != nullptr;
  return filled;
}

}  // namespace ContentSlots
