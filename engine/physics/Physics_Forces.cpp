/*
 * Keeps a body's forces in numbered slots and sums their effect. Adding reuses a freed slot before
 * growing the vector, and removing empties a slot without shifting the others, so ids stay stable.
 * The pool must therefore name only empty slots. After Load the forces need RestoreBodies to get
 * their owner back.
 */
#include "Physics_Forces.h"

#include "Core_File.h"

namespace Physics2D {

Forces::~Forces() { DropAll(); }

void Forces::DropAll() {
  for (std::size_t id = 0; id < slots.size(); ++id) {
    // Drop leaves the pool alone, because the slots themselves disappear here.
    if (slots[id]) Drop(static_cast<int>(id));
  }
  slots.clear();
}

int Forces::AddForce(Force* force) {
  if (!force) return -1;
  force->SetBody(owner);
  if (freeIds.IsEmpty()) {
    slots.emplace_back(force);
    return static_cast<int>(slots.size()) - 1;
  }
  const std::int32_t id = freeIds.Top();
  freeIds.Pop();
  slots[static_cast<std::size_t>(id)] = force;
  return id;
}

void Forces::Drop(int id) {
  Core::SmartPtr<Force>& slot = slots[static_cast<std::size_t>(id)];
  // A force that has since been attached to another body keeps that body.
  if (slot->GetBody() == owner) slot->RestoreBody(nullptr);
  slot = nullptr;
}

bool Forces::RemoveForce(int id) {
  // Refusing an empty slot also keeps the same id from entering the pool twice.
  if (!HasSlot(id) || !slots[static_cast<std::size_t>(id)]) return false;
  Drop(id);
  freeIds.Push(id);
  return true;
}

bool Forces::RemoveAllForces() {
  for (std::size_t id = 0; id < slots.size(); ++id) RemoveForce(static_cast<int>(id));
  return true;
}

Force* Forces::GetForce(int id) const { return HasSlot(id) ? slots[static_cast<std::size_t>(id)].Get() : nullptr; }

void Forces::UpdateForces(float dt, Math::Vector2D& force, float& torque) {
  for (std::size_t id = 0; id < slots.size(); ++id) {
    Force* const current = slots[id].Get();
    if (!current) continue;
    const bool alive = current->Update(dt);
    force += current->GetEvaluatedForce();
    torque += current->GetEvaluatedTorque();
    // Removal follows the sums because emptying the slot may release the force.
    if (!alive) RemoveForce(static_cast<int>(id));
  }
}

void Forces::RestoreBodies() {
  for (const auto& slot : slots) {
    if (slot) slot->RestoreBody(owner);
  }
}

void Forces::Save(Core::File& file) const {
  freeIds.Save(file);
  file.WriteValue(static_cast<std::int32_t>(slots.size()));
  for (const auto& slot : slots) file.WriteObject(slot.Get());
}

void Forces::Load(Core::File& file) {
  DropAll();
  freeIds.Load(file);
  Core::ReadObjectVector(file, slots);
  // On a mismatch the loaded slots stay, but the pool is emptied, so later adds append.
  if (freeIds.NamesOnlyEmptySlots(slots, 0)) return;
  file.MarkFailed();
  freeIds.Clear();
}

}  // namespace Physics2D
