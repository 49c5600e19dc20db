#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Network_SocketAddress.h"

namespace Vantrel {

// One participant of a network game, local or remote. Players travel as the
// player record: int32 id, u8 is-host, the 16-byte address, the name and a
// NUL (name length + 22 bytes).
class QelPlayer : public Core::Object {
 public:
  static constexpr std::int32_t RecordFixedSize = 22;

  QelPlayer() = default;
  QelPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::SocketAddress& address)
      : name(name), isLocal(isLocal ? 1 : 0), isHost(isHost ? 1 : 0), address(address) {}

  int VovoToLua(lua_State* L) override;

  const Core::String& GetName() const { return name; }
  std::int32_t GetID() const { return id; }
  void SetID(std::int32_t playerId) { id = playerId; }
  bool IsLocal() const { return isLocal != 0; }
  bool IsHost() const { return isHost != 0; }
  double GetPingTime() const { return pingTime; }
  void SetPingTime(double ms) { pingTime = ms; }
  bool IsSynchronised() const { return synchronised != 0; }
  void SetSynchronised(bool value) { synchronised = value ? 1 : 0; }
  const Network::SocketAddress& GetAddress() const { return address; }
  void SetAddress(const Network::SocketAddress& value) { address = value; }

  std::int32_t GetRecordSize() const { return static_cast<std::int32_t>(name.size()) + RecordFixedSize; }
  // Writes GetRecordSize() bytes at `out`.
  void WriteRecord(std::uint8_t* out) const;
  // Reads a record that lies wholly in the caller's bytes (the caller checked
  // that a NUL ends the name inside them), keeping at most `nameBound` bytes
  // of the name. Is-local, synchronised, ping and devices are left as they
  // were.
  void ReadRecord(const std::uint8_t* in, std::size_t nameBound = SIZE_MAX);

  // The host's own player plays with the game's devices; a remote player on
  // the host with the devices its messages feed; anyone else has none.
  Input::Keyboard* GetKeyboard() const;
  Input::Mouse* GetMouse() const;
  void SetRemoteDevices(const Core::SmartPtr<Input::Keyboard>& keyboard, const Core::SmartPtr<Input::Mouse>& mouse) {
    remoteKeyboard = keyboard;
    remoteMouse = mouse;
  }

 private:
  Core::SmartPtr<Input::Keyboard> remoteKeyboard;
  Core::SmartPtr<Input::Mouse> remoteMouse;
  Core::String name;
  std::int32_t id = 0;
  std::uint8_t isLocal = 0;
  std::uint8_t isHost = 0;
  Network::SocketAddress address;
  std::uint8_t synchronised = 0;
  double pingTime = 0.0;
};

}  // namespace Vantrel
