#pragma once

#include <cstdint>

#include "Core_Object.h"

namespace Vantrel {

// The identity that makes a game object a networked object: (owner player
// id, object number) is unique in a session.
class NetObjectID : public Core::Object {
 public:
  NetObjectID() = default;
  NetObjectID(std::int32_t ownerId, std::int32_t objectId, bool createdHere = false)
      : ownerId(ownerId), objectId(objectId), createdHere(createdHere ? 1 : 0) {}

  std::int32_t GetOwnerID() const { return ownerId; }
  std::int32_t GetObjectID() const { return objectId; }
  bool IsCreatedHere() const { return createdHere != 0; }

 private:
  std::int32_t ownerId = 0;
  std::int32_t objectId = 0;
  std::uint8_t createdHere = 0;
};

}  // namespace Vantrel
