#pragma once

#include <cstdint>

#include "Math_Point2D.h"

namespace Core {
class File;
}

namespace Vantrel {
class GameObject;
}

namespace Collision2D {

// Common head of the result records of contacts with another object, a
// static shape or a tile map. Records live by value in reusable pools and are
// never deleted through the head.
class COLLISION_C {
 public:
  // id, contact position, contact orientation, penetration.
  static constexpr int HeadFileBytes = 20;

  // The head, 20 bytes; `owner` never travels.
  virtual void Save(Core::File& file) const;
  // Reads the whole record; a short or malformed one returns false and leaves
  // the record as it was. A record read has a null owner.
  virtual bool Load(Core::File& file);

  // Collision id of the other party.
  std::int32_t id = 0;
  // Pose origin and orientation (degrees) of this object at the first contact.
  Math::Point2D contactPosition;
  float contactOrientation = 0.0f;
  float penetrationDistance = 0.0f;
  // The other party's game object; runtime only.
  Vantrel::GameObject* owner = nullptr;

 protected:
  COLLISION_C() = default;
  COLLISION_C(const COLLISION_C&) = default;
  COLLISION_C& operator=(const COLLISION_C&) = default;
  ~COLLISION_C() = default;

  // Reads the head into this record (owner cleared), for the derived readers'
  // scratch copies.
  void ReadHead(Core::File& file);
};

}  // namespace Collision2D
