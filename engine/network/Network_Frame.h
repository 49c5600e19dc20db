#pragma once

#include <cstdint>
#include <cstring>

#include "Core_Bounds.h"

namespace Network {

// Every message on the wire: int32 message id, int32 total length (header
// included), then the payload; little-endian, on streams and datagrams alike.
constexpr std::int32_t FrameHeaderSize = 8;
// A total length larger than the bound or shorter than a header is a broken
// or hostile peer, never a message.
constexpr std::int32_t MaxFrameSize = Core::MaxFrameSize;

inline std::int32_t ReadInt32LE(const std::uint8_t* at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                   (static_cast<std::uint32_t>(at[2]) << 16) |
                                   (static_cast<std::uint32_t>(at[3]) << 24));
}

inline void WriteInt32LE(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(bits);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
  at[2] = static_cast<std::uint8_t>(bits >> 16);
  at[3] = static_cast<std::uint8_t>(bits >> 24);
}

inline bool IsValidFrameLength(std::int64_t total) { return total >= FrameHeaderSize && total <= MaxFrameSize; }

// Header and payload into `out`, which holds size + 8 bytes.
inline void WriteFrame(std::uint8_t* out, std::int32_t messageId, const void* data, std::int32_t size) {
  WriteInt32LE(out, messageId);
  WriteInt32LE(out + 4, size + FrameHeaderSize);
  if (size > 0) std::memcpy(out + FrameHeaderSize, data, static_cast<std::size_t>(size));
}

}  // namespace Network
