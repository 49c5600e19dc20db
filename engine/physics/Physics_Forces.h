#pragma once

#include <cstdint>
#include <vector>

#include "Physics_Force.h"
#include "Physics_FreeIdPool.h"

namespace Physics2D {

class RigidBody;

// The forces acting on one body, by id. Ids start at 0; a removed force leaves
// an empty slot whose id is handed out again, the most recently freed first.
// A force dropped from here forgets its body, so that nothing holding the
// force on its own can reach a body that has gone.
class Forces {
 public:
  explicit Forces(RigidBody* owner) : owner(owner) {}
  Forces(const Forces&) = delete;
  Forces& operator=(const Forces&) = delete;
  ~Forces();

  void SetOwner(RigidBody* body) { owner = body; }
  RigidBody* GetOwner() const { return owner; }

  // Attaches the force to the owner and returns its id; -1 for no force.
  int AddForce(Force* force);
  // False for an id that names no force (negative ids included).
  bool RemoveForce(int id);
  bool RemoveAllForces();
  // Null for an id that names no force.
  Force* GetForce(int id) const;
  int GetSlotCount() const { return static_cast<int>(slots.size()); }

  // Updates every force in id order and adds what each evaluates to the sums;
  // a force that runs out still contributes this once and is then removed.
  void UpdateForces(float dt, Math::Vector2D& force, float& torque);

  // Gives every loaded force the owner back, keeping its saved local point.
  void RestoreBodies();

  // The free-id pool, then int32 slot count and an object reference per slot.
  void Save(Core::File& file) const;
  void Load(Core::File& file);

 private:
  bool HasSlot(int id) const { return static_cast<std::uint32_t>(id) < slots.size(); }
  void Drop(int id);
  void DropAll();

  std::vector<Core::SmartPtr<Force>> slots;
  FreeIdPool freeIds;
  RigidBody* owner;
};

}  // namespace Physics2D
