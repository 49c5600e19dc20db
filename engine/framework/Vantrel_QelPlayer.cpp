/*
 * Packs a player into one flat byte record and unpacks it by the same fixed offsets, and picks the
 * input devices that drive the player.
 */
#include "Vantrel_QelPlayer.h"

#include <cstring>

#include "Network_Frame.h"

namespace Vantrel {

int QelPlayer::VovoToLua(lua_State* L) { return PushToLua(L, "QelPlayer"); }

void QelPlayer::WriteRecord(std::uint8_t* out) const {
  Network::WriteInt32LE(out, id);
  out[4] = isHost;
  const OS::InetAddress& raw = address.GetRaw();
  out[5] = static_cast<std::uint8_t>(raw.family);
  out[6] = static_cast<std::uint8_t>(raw.family >> 8);
  // Port and address are copied as stored, with no byte swap, so ReadRecord has to copy them back
  // the same way.
  std::memcpy(out + 7, &raw.portNet, 2);
  std::memcpy(out + 9, &raw.addressNet, 4);
  std::memset(out + 13, 0, 8);
  std::memcpy(out + 21, name.data(), name.size());
  // A 3-byte name puts the NUL at offset 24, 25 bytes in all.
  out[21 + name.size()] = 0;
}

void QelPlayer::ReadRecord(const std::uint8_t* in, std::size_t nameBound) {
  id = Network::ReadInt32LE(in);
  isHost = in[4] != 0 ? 1 : 0;
  // The record's family bytes, 5 and 6, are not read: raw keeps its default family.
  OS::InetAddress raw;
  std::memcpy(&raw.portNet, in + 7, 2);
  std::memcpy(&raw.addressNet, in + 9, 4);
  address = Network::SocketAddress(raw);
  address.UpdateHostText();
  const char* const text = reinterpret_cast<const char*>(in + 21);
  name = Core::String(text, strnlen(text, nameBound));
}

Input::Keyboard* QelPlayer::GetKeyboard() const {
  return isLocal && isHost ? Input::Keyboard::GetInstance() : remoteKeyboard.Get();
}

Input::Mouse* QelPlayer::GetMouse() const { return isLocal && isHost ? Input::Mouse::GetInstance() : remoteMouse.Get(); }

}  // namespace Vantrel
