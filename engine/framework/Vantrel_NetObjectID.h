#pragma once

#include <cstdint>

#include "Core_Object.h"

namespace Vantrel {

// The identity a game object carries while it is shared over the network:
// the player who owns it and its number among that player's objects.
class NetObjectID : public Core::Object {
 public:
  NetObjectID() = default;
  NetObjectID(std::int32_t ownerId, std::int32_t objectId) : ownerId(ownerId), objectId(objectId) {}

  std::int32_t GetOwnerID() const { return ownerId; }
  std::int32_t GetObjectID() const { return objectId; }

 private:
  std::int32_t ownerId = 0;
  std::int32_t objectId = 0;
};

}  // namespace Vantrel
