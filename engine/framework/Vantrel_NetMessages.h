/*
 * Carries what a network session has to tell the game: the base report holds its kind, and each
 * derived class adds an address, a player, a text or a block of data. The callback receives the
 * base pointer, so it reads the kind first and casts to the class that goes with it. The kind is a
 * plain integer set by whoever builds the report; only the text report fixes its own.
 */
#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Network_SocketAddress.h"

namespace Vantrel {

class QelPlayer;

// What the network game reports to the game's callback.
enum NetMessageKind : std::int32_t {
  NET_HOSTED = 0,
  NET_JOINED = 1,
  NET_JOIN_REQUEST = 2,
  NET_JOIN_RESULT = 3,
  NET_PLAYER_JOINED = 4,
  NET_PLAYER_LEFT = 5,
  NET_TEXT = 6,
  NET_DATA = 7,
  NET_SESSION_ENDED = 8,
};

// A counted report; players and data it points at are valid during the
// callback only.
class NetMessage : public Core::Object {
 public:
  explicit NetMessage(std::int32_t kind) : kind(kind) {}
  std::int32_t GetKind() const { return kind; }

 private:
  std::int32_t kind;
};

class NetSessionMessage : public NetMessage {
 public:
  NetSessionMessage(std::int32_t kind, const Network::SocketAddress& address) : NetMessage(kind), address(address) {}
  const Network::SocketAddress& GetAddress() const { return address; }

 private:
  // Held by value, so it does not depend on the address the report was built from.
  Network::SocketAddress address;
};

class NetPlayerMessage : public NetMessage {
 public:
  NetPlayerMessage(std::int32_t kind, QelPlayer* player) : NetMessage(kind), player(player) {}
  QelPlayer* GetPlayer() const { return player; }

 private:
  // A plain pointer with no reference taken: a report kept by its count does not keep the player.
  QelPlayer* player;
};

class NetTextMessage : public NetMessage {
 public:
  NetTextMessage(const Core::String& text, QelPlayer* sender) : NetMessage(NET_TEXT), text(text), sender(sender) {}
  const Core::String& GetText() const { return text; }
  QelPlayer* GetSender() const { return sender; }

 private:
  Core::String text;
  QelPlayer* sender;
};

class NetDataMessage : public NetMessage {
 public:
  NetDataMessage(std::int32_t kind, std::int32_t dataId, std::int32_t size, const void* data, QelPlayer* sender)
      : NetMessage(kind), dataId(dataId), size(size), data(data), sender(sender) {}
  std::int32_t GetDataID() const { return dataId; }
  std::int32_t GetSize() const { return size; }
  const void* GetData() const { return data; }
  QelPlayer* GetSender() const { return sender; }

 private:
  std::int32_t dataId;
  std::int32_t size;
  // The bytes stay in the sender's buffer; a handler that needs them later copies them before it
  // returns.
  const void* data;
  QelPlayer* sender;
};

// The game's callback; its answer matters for NET_JOIN_REQUEST only.
using NetMessageCallback = bool (*)(NetMessage* message);

}  // namespace Vantrel
