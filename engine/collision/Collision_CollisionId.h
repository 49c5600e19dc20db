#pragma once

#include <cstdint>

namespace Collision2D {

// The 32-bit name of a collision object outside the collision system:
// bits 0-15 the object's slot plus its kind's base, bits 16-23 its Z when the
// id was made, bits 24-31 its layer number.
using CollisionId = std::uint32_t;

// Slot 0 of every kind is never used, so no real id has exactly a base as its index.
constexpr std::int32_t StaticCircleIdBase = 535;
constexpr std::int32_t StaticLineSegmentIdBase = 3535;
constexpr std::int32_t TileMapIdBase = 8535;
constexpr std::int32_t DynamicObjectIdBase = 9535;

// The index is not masked: callers keep slot plus base below 65536.
inline CollisionId EncodeCollisionId(std::int32_t indexWithBase, std::uint8_t layer, std::uint8_t z) {
  return static_cast<std::uint32_t>(indexWithBase) | (static_cast<std::uint32_t>(z) << 16) |
         (static_cast<std::uint32_t>(layer) << 24);
}

struct DecodedCollisionId {
  std::int32_t indexWithBase;
  std::uint8_t z;
  std::uint8_t layer;
};

inline DecodedCollisionId DecodeCollisionId(CollisionId id) {
  return {static_cast<std::int32_t>(id & 0xFFFFu), static_cast<std::uint8_t>((id >> 16) & 0xFFu),
          static_cast<std::uint8_t>(id >> 24)};
}

}  // namespace Collision2D
