#pragma once

#include <cstdint>

#include "Core_String.h"

namespace Vantrel {

class QelPlayer;

// The kinds of message the network layer hands to the game's callback, and
// the payload each carries (none for the session events).
enum NetMessageKind : std::int32_t {
  NetHostedGame = 0,        // no payload
  NetJoinedGame = 1,        // no payload
  NetPlayerJoinRequest = 2, // NetPlayerMessage; the callback's answer accepts or refuses
  NetJoinResult = 3,        // NetDataMessage whose data is the int32 result
  NetPlayerJoined = 4,      // NetPlayerMessage
  NetPlayerLeft = 5,        // NetPlayerMessage
  NetText = 6,              // NetTextMessage
  NetData = 7,              // NetDataMessage
  NetSessionEnded = 8,      // no payload
};

struct NetPlayerMessage {
  QelPlayer* player = nullptr;
};

struct NetTextMessage {
  Core::String text;
  QelPlayer* sender = nullptr;
};

struct NetDataMessage {
  std::int32_t dataId = 0;
  std::int32_t size = 0;
  const void* data = nullptr;
  QelPlayer* sender = nullptr;
};

// The game's callback: the kind, and the payload record of that kind or null.
using NetMessageCallback = bool (*)(std::int32_t kind, const void* message);

}  // namespace Vantrel
